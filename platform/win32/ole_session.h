// OLE on the calling thread for as long as the object lives: the browser control, its drag and
// drop and its clipboard need it, on the thread that runs the windows' messages.
#pragma once

#include "platform/win32/windows_api.h"

#include <ole2.h>

namespace platform::win32 {

class OleSession {
 public:
  OleSession() : ready_(SUCCEEDED(OleInitialize(nullptr))) {}
  OleSession(const OleSession&) = delete;
  OleSession& operator=(const OleSession&) = delete;
  ~OleSession() {
    if (ready_) OleUninitialize();
  }

  bool Ready() const { return ready_; }

 private:
  bool ready_;
};

}  // namespace platform::win32
