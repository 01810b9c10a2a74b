#include <thread>
#include <utility>

#include "update/app_update_listener.h"
#include "update/update_worker.h"

void StartUpdateWorker(UpdateJob job) {
  // Never joined: the process ends under the worker when the window closes or the game starts.
  std::thread([job = std::move(job)] {
    AppUpdateListener listener;
    RunUpdateWorker(job, listener);
  }).detach();
}
