#include "window/launcher_error_box.h"

#include <cstdio>

#include "platform/support_log.h"

void LauncherErrorBox::Show(const std::string& text) {
  platform::Log("error box: %s", text.c_str());
  if (!backend_) {
    std::fprintf(stderr, "error: %s\n", text.c_str());
    return;
  }
  // The UI thread cannot wait for a frame that it paints itself.
  if (std::this_thread::get_id() != uiThread_) firstFrame_.Wait();
  backend_->ShowMessageBox(window_.load(), text, "error");
  // Every box is followed by the end of the process.
  platform::Log("error box confirmed: the launcher ends");
}
