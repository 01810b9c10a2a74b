// A platform without a window system: messages are injected, presentations, message boxes and
// opened URLs are recorded. The application, the screen and the launcher state run on it in tests.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "platform/backend.h"
#include "platform/web_view.h"

namespace platform {

class HeadlessWindow final : public NativeWindow {
 public:
  HeadlessWindow(std::string title, std::int32_t width, std::int32_t height,
                 WindowProcedure procedure);

  void Move(const PixelRect& screenRect) override { rect_ = screenRect; }
  void Show() override { shown_ = true; }
  void Minimize() override { minimized_ = true; }
  PixelRect GetRect() const override { return rect_; }
  void ClientToScreen(std::int32_t& x, std::int32_t& y) const override;
  void Present(const std::uint8_t* pixels, std::int32_t stride, std::int32_t width,
               std::int32_t height, const std::vector<PixelRect>& damage) override;
  void TakeFocus() override { focusTaken_ = true; }
  void BringToFront() override { ++frontCount_; }
  void SetCursor(Cursor cursor) override { cursor_ = cursor; }
  bool IsControlKeyDown() const override { return controlDown_; }
  void BeginMove() override { ++moveCount_; }
  void DefaultHandling(std::uint32_t message, WPARAM wParam, LPARAM lParam) override;
  void Send(std::uint32_t message, WPARAM wParam, LPARAM lParam) override;
  std::unique_ptr<WebView> CreateWebView() override { return nullptr; }
  // Runs at the first Present.
  void OnFirstFramePresented(std::function<void()> presented) override;

  // Delivers a message to the window procedure now, falling back to the default handling.
  void Deliver(std::uint32_t message, WPARAM wParam = 0, LPARAM lParam = 0);

  const std::string& title() const { return title_; }
  bool shown() const { return shown_; }
  bool minimized() const { return minimized_; }
  bool destroyed() const { return destroyed_; }
  bool focusTaken() const { return focusTaken_; }
  int frontCount() const { return frontCount_; }
  Cursor cursor() const { return cursor_; }
  int presentCount() const { return presentCount_; }
  int moveCount() const { return moveCount_; }
  // The presented surface, rows of 0xAARRGGBB, and the damage of the last presentation.
  const std::vector<std::uint32_t>& presented() const { return presented_; }
  const std::vector<PixelRect>& lastDamage() const { return lastDamage_; }
  void setControlDown(bool down) { controlDown_ = down; }

 private:
  std::string title_;
  PixelRect rect_;
  WindowProcedure procedure_;
  bool shown_ = false;
  bool minimized_ = false;
  bool destroyed_ = false;
  bool focusTaken_ = false;
  int frontCount_ = 0;
  bool controlDown_ = false;
  Cursor cursor_ = Cursor::Arrow;
  int presentCount_ = 0;
  int moveCount_ = 0;
  std::vector<std::uint32_t> presented_;
  std::vector<PixelRect> lastDamage_;
  std::function<void()> firstFrame_;
};

class HeadlessBackend final : public Backend {
 public:
  struct MessageBoxRecord {
    bool hadOwner;
    std::string text;
    std::string caption;
  };

  std::unique_ptr<NativeWindow> CreateNativeWindow(const std::string& title, std::int32_t width,
                                                   std::int32_t height,
                                                   WindowProcedure procedure) override;
  PixelRect WorkArea() override { return workArea_; }
  bool DispatchPending() override;
  void WaitForEvent(int timeoutMs) override;
  void Wake() override;
  void PostQuit() override;
  // Records the box and prints it to stderr as "MessageBox[<caption>]: <text>", for tests that
  // watch a launcher process from outside.
  void ShowMessageBox(NativeWindow* owner, const std::string& text,
                      const std::string& caption) override;
  void OpenUri(const std::string& uri) override;
  void SetWebDataFolder(const std::string&) override {}

  void setWorkArea(const PixelRect& area) { workArea_ = area; }
  // Queues a message for the last created window; any thread.
  void Post(std::uint32_t message, WPARAM wParam = 0, LPARAM lParam = 0);
  HeadlessWindow* window() const { return window_; }
  std::vector<MessageBoxRecord> messageBoxes() const;
  std::vector<std::string> openedUris() const;
  int wakeCount() const;

 private:
  PixelRect workArea_{0, 0, 1920, 1040};
  HeadlessWindow* window_ = nullptr;
  mutable std::mutex lock_;
  std::condition_variable changed_;
  std::deque<std::tuple<std::uint32_t, WPARAM, LPARAM>> queue_;
  bool quit_ = false;
  bool woken_ = false;
  int wakeCount_ = 0;
  std::vector<MessageBoxRecord> boxes_;
  std::vector<std::string> uris_;
};

}  // namespace platform
