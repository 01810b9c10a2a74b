// The Windows headers, included after the platform's own message numbers: those are declared as
// constants first, and the system's macros of the same names and values follow them.
#pragma once

#include "platform/window_messages.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>

#include <string>
#include <string_view>

namespace platform::win32 {

// The platform's texts are UTF-8; the system's wide calls take UTF-16. Invalid input becomes
// U+FFFD, as the system's own conversion does.
std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

// Closes a kernel handle when it goes out of scope; null and INVALID_HANDLE_VALUE hold nothing.
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(HANDLE h) : handle_(h) {}
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    reset(other.release());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() { reset(); }

  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
  HANDLE release() {
    HANDLE h = handle_;
    handle_ = nullptr;
    return h;
  }
  void reset(HANDLE h = nullptr) {
    if (valid()) CloseHandle(handle_);
    handle_ = h;
  }

 private:
  HANDLE handle_ = nullptr;
};

}  // namespace platform::win32
