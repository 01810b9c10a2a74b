/*
 * A flag guarded by a mutex and a condition variable; it is never cleared, so each Wait after Open
 * returns at once.
 */
#include "window/first_frame_gate.h"

void FirstFrameGate::Open() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    open_ = true;
  }
  opened_.notify_all();
}

void FirstFrameGate::Wait() {
  std::unique_lock<std::mutex> guard(lock_);
  opened_.wait(guard, [this] { return open_; });
}
