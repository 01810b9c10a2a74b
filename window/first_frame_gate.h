// Failure boxes wait until the launcher's window has shown its first frame: a box over a window
// that was never painted shows the player nothing of the launcher behind it.
#pragma once

#include <condition_variable>
#include <mutex>

class FirstFrameGate {
 public:
  // Any thread: the first frame is on the screen, or no window will ever show one.
  void Open();
  // Blocks until Open has been called.
  void Wait();

 private:
  std::mutex lock_;
  std::condition_variable opened_;
  bool open_ = false;
};
