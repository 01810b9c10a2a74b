// The Win32 backend: the message loop that sleeps in MsgWaitForMultipleObjectsEx until a message
// or the worker's wake-up event, and message boxes shown by the UI thread only.
// The shell's header needs the types of windows.h before it.
#include "platform/win32/windows_api.h"

#include <shellapi.h>

#include <future>
#include <thread>

#include "platform/backend.h"
#include "platform/win32/layered_window.h"

namespace platform {
namespace {

constexpr wchar_t kMessageWindowClass[] = L"TarnwickLauncherMessages";
// Posted to the message window: lParam points at a box another thread waits for.
constexpr UINT kShowBoxMessage = WM_APP + 1;

struct BoxRequest {
  HWND owner;
  std::wstring text;
  std::wstring caption;
  std::promise<void> done;
};

void ShowBox(HWND owner, const std::wstring& text, const std::wstring& caption) {
  MessageBoxW(owner, text.c_str(), caption.c_str(), MB_OK);
}

LRESULT CALLBACK MessageWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kShowBoxMessage) {
    auto* request = reinterpret_cast<BoxRequest*>(lParam);
    ShowBox(request->owner, request->text, request->caption);
    request->done.set_value();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND CreateMessageWindow() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = MessageWindowProcedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = kMessageWindowClass;
  RegisterClassExW(&windowClass);
  return CreateWindowExW(0, kMessageWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

class Win32Backend final : public Backend {
 public:
  Win32Backend()
      : uiThread_(GetCurrentThreadId()),
        wake_(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
        messageWindow_(CreateMessageWindow()) {}
  ~Win32Backend() override {
    if (messageWindow_ != nullptr) DestroyWindow(messageWindow_);
  }

  bool Ready() const { return wake_.valid() && messageWindow_ != nullptr; }

  std::unique_ptr<NativeWindow> CreateNativeWindow(const std::string& title, std::int32_t width,
                                                   std::int32_t height,
                                                   WindowProcedure procedure) override {
    auto window =
        std::make_unique<win32::LayeredWindow>(title, width, height, std::move(procedure));
    if (!window->Valid()) return nullptr;
    return window;
  }

  PixelRect WorkArea() override {
    RECT area{};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0)) return {};
    return {area.left, area.top, area.right - area.left, area.bottom - area.top};
  }

  bool DispatchPending() override {
    // Bounded, so that a flood of messages cannot keep the loop from painting.
    MSG message;
    for (int i = 0; i < 256 && !quit_ && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
      if (message.message == WM_QUIT) {
        quit_ = true;
        break;
      }
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    return !quit_;
  }

  void WaitForEvent(int timeoutMs) override {
    if (quit_) return;
    HANDLE wake = wake_.get();
    // MWMO_INPUTAVAILABLE: a message already queued but not yet seen also ends the wait.
    MsgWaitForMultipleObjectsEx(1, &wake, timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs),
                                QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }

  // The event resets itself when the wait takes it, and a wake-up set before the wait is kept.
  void Wake() override { SetEvent(wake_.get()); }

  void PostQuit() override {
    quit_ = true;
    PostQuitMessage(0);
  }

  void ShowMessageBox(NativeWindow* owner, const std::string& text,
                      const std::string& caption) override {
    HWND ownerWindow =
        owner != nullptr ? static_cast<win32::LayeredWindow*>(owner)->Handle() : nullptr;
    if (GetCurrentThreadId() == uiThread_) {
      ShowBox(ownerWindow, win32::Wide(text), win32::Wide(caption));
      return;
    }
    // Boxes belong to the UI thread. A message to a window, unlike one to the thread, is also
    // dispatched by the modal loops of other boxes and of window moves.
    BoxRequest request{ownerWindow, win32::Wide(text), win32::Wide(caption), {}};
    std::future<void> done = request.done.get_future();
    if (!PostMessageW(messageWindow_, kShowBoxMessage, 0, reinterpret_cast<LPARAM>(&request))) {
      return;
    }
    done.wait();
  }

  void OpenUri(const std::string& uri) override {
    ShellExecuteW(nullptr, L"open", win32::Wide(uri).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  }

  // The system's browser control keeps its data in the user's own Internet settings, as every
  // program that hosts it does.
  void SetWebDataFolder(const std::string&) override {}

 private:
  DWORD uiThread_;
  win32::UniqueHandle wake_;
  HWND messageWindow_;
  bool quit_ = false;
};

}  // namespace

std::unique_ptr<Backend> CreateDesktopBackend() {
  auto backend = std::make_unique<Win32Backend>();
  if (!backend->Ready()) return nullptr;
  return backend;
}

}  // namespace platform
