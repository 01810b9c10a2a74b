// The launcher's error boxes: owned by the launcher window once it exists, and logged. A box from
// another thread than the UI thread first waits until the window has shown its first frame (or
// failed to come, or gone): a box over a window that was never painted shows the player nothing of
// the launcher behind it.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "platform/backend.h"
#include "platform/error_box.h"
#include "window/first_frame_gate.h"

class LauncherErrorBox final : public platform::ErrorBox {
 public:
  // The thread that makes the object is the UI thread. Backend and window are read at each box:
  // the application sets them as it goes.
  LauncherErrorBox(const std::unique_ptr<platform::Backend>& backend,
                   const std::atomic<platform::NativeWindow*>& window)
      : backend_(backend), window_(window) {}

  // Any thread: the window has shown its first frame, or none will ever be shown.
  void WindowSettled() { firstFrame_.Open(); }
  void Show(const std::string& text) override;

 private:
  const std::unique_ptr<platform::Backend>& backend_;
  const std::atomic<platform::NativeWindow*>& window_;
  FirstFrameGate firstFrame_;
  const std::thread::id uiThread_ = std::this_thread::get_id();
};
