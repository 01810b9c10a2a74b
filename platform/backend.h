// The platform behind the application object: windows, the event loop, dialogs.
// One backend draws real windows with GTK; a headless one runs everything in memory for tests.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/native_window.h"
#include "platform/pixel_rect.h"

namespace platform {

class Backend {
 public:
  virtual ~Backend() = default;

  // Creates the undecorated per-pixel-alpha window, not yet shown; null on failure.
  virtual std::unique_ptr<NativeWindow> CreateNativeWindow(const std::string& title,
                                                           std::int32_t width, std::int32_t height,
                                                           WindowProcedure procedure) = 0;
  // The primary monitor's work area, in screen pixels.
  virtual PixelRect WorkArea() = 0;

  // The UI thread's event loop. Dispatches every pending event to its window procedure; returns
  // false once the quit message has been taken.
  virtual bool DispatchPending() = 0;
  // Blocks until an event arrives, Wake() is called (a wake-up before the wait is not lost) or,
  // when timeoutMs is not negative, that many milliseconds have passed.
  virtual void WaitForEvent(int timeoutMs) = 0;
  // Any thread.
  virtual void Wake() = 0;
  // The quit message: the next DispatchPending returns false.
  virtual void PostQuit() = 0;

  // A modal message box with one OK button, shown on the UI thread; from another thread the caller
  // waits until the player dismissed it. owner may be null.
  virtual void ShowMessageBox(NativeWindow* owner, const std::string& text,
                              const std::string& caption) = 0;
  // Opens a URL with the desktop's default handler.
  virtual void OpenUri(const std::string& uri) = 0;
  // Where web pages keep what they store (local storage, cookies, HSTS, media keys) and the
  // engine's cache, instead of a folder named after the executable; before the first page is made.
  virtual void SetWebDataFolder(const std::string& folder) = 0;
};

// The GTK backend; null when there is no display to open.
std::unique_ptr<Backend> CreateGtkBackend();
// The desktop's own backend, the one the launcher runs on: GTK on Linux, Win32 on Windows.
std::unique_ptr<Backend> CreateDesktopBackend();

}  // namespace platform
