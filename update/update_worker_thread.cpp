#include <thread>
#include <utility>

#include "update/update_worker.h"

void StartUpdateWorker(UpdateJob job, std::unique_ptr<IUpdateListener> listener) {
  // Never joined: the process ends under the worker when the window closes or the game starts.
  std::thread([job = std::move(job), listener = std::move(listener)] {
    RunUpdateWorker(job, *listener);
  }).detach();
}
