/*
 * Provides a windowless backend. HeadlessWindow keeps the presented pixels in memory and passes
 * messages to the window procedure. HeadlessBackend queues posted messages under one mutex,
 * delivers them from DispatchPending to the window it created last, and records message boxes,
 * opened URIs and wake counts for later reading. Post, Wake and PostQuit take the lock and notify
 * the condition variable that WaitForEvent sleeps on. When the procedure leaves a WM_CLOSE
 * unhandled, it ends in WM_DESTROY, and after that the window drops every message.
 */
#include "platform/headless/headless_backend.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/damage.h"

namespace platform {

HeadlessWindow::HeadlessWindow(std::string title, std::int32_t width, std::int32_t height,
                               WindowProcedure procedure)
    : title_(std::move(title)), rect_{0, 0, width, height}, procedure_(std::move(procedure)) {}

void HeadlessWindow::ClientToScreen(std::int32_t& x, std::int32_t& y) const {
  x += rect_.x;
  y += rect_.y;
}

void HeadlessWindow::Present(const std::uint8_t* pixels, std::int32_t stride, std::int32_t width,
                             std::int32_t height, const std::vector<PixelRect>& damage) {
  ++presentCount_;
  lastDamage_ = damage;
  const auto w = static_cast<std::size_t>(width);
  // A change of size or an empty damage list zeroes the copy and treats the whole frame as
  // damaged. For example, a 100x50 frame after an 80x50 one copies all 5000 pixels, and
  // lastDamage_ records that full rectangle instead of what was passed in.
  if (presented_.size() != w * static_cast<std::size_t>(height) || damage.empty()) {
    presented_.assign(w * static_cast<std::size_t>(height), 0);
    lastDamage_ = {{0, 0, width, height}};
  }
  for (const PixelRect& r : ClipRects(lastDamage_, width, height)) {
    for (std::int32_t y = r.y; y < r.y + r.height; ++y) {
      // Source rows advance by stride, but the copy is packed at width pixels of 4 bytes per row.
      std::memcpy(&presented_[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(r.x)],
                  pixels + static_cast<std::ptrdiff_t>(y) * stride + r.x * 4,
                  static_cast<std::size_t>(r.width) * 4);
    }
  }
  // The callback is cleared before it runs, so it fires once and can install a new one without
  // that one being wiped.
  if (firstFrame_) std::exchange(firstFrame_, nullptr)();
}

void HeadlessWindow::OnFirstFramePresented(std::function<void()> presented) {
  firstFrame_ = std::move(presented);
}

void HeadlessWindow::DefaultHandling(std::uint32_t message, WPARAM, LPARAM) {
  // destroyed_ makes a second WM_CLOSE do nothing. WM_DESTROY goes straight to the procedure,
  // because Deliver would drop it.
  if (message == WM_CLOSE && !destroyed_) {
    destroyed_ = true;
    procedure_(WM_DESTROY, 0, 0);
  }
}

void HeadlessWindow::Send(std::uint32_t message, WPARAM wParam, LPARAM lParam) {
  Deliver(message, wParam, lParam);
}

void HeadlessWindow::Deliver(std::uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (destroyed_) return;
  // A false return from the procedure means it did not handle the message.
  if (!procedure_(message, wParam, lParam)) DefaultHandling(message, wParam, lParam);
}

std::unique_ptr<NativeWindow> HeadlessBackend::CreateNativeWindow(const std::string& title,
                                                                  std::int32_t width,
                                                                  std::int32_t height,
                                                                  WindowProcedure procedure) {
  auto window = std::make_unique<HeadlessWindow>(title, width, height, std::move(procedure));
  // Only this newest window receives dispatched messages. The backend keeps a plain pointer while
  // the caller owns the window.
  window_ = window.get();
  return window;
}

bool HeadlessBackend::DispatchPending() {
  for (;;) {
    // Each message is popped under the lock but delivered after the lock is released, so the
    // procedure can call Post without deadlocking. Once PostQuit has run, the result is false even
    // when messages remain.
    std::tuple<std::uint32_t, WPARAM, LPARAM> message;
    {
      std::lock_guard<std::mutex> guard(lock_);
      woken_ = false;
      if (quit_) return false;
      if (queue_.empty()) return true;
      message = queue_.front();
      queue_.pop_front();
    }
    if (window_ != nullptr) {
      window_->Deliver(std::get<0>(message), std::get<1>(message), std::get<2>(message));
    }
  }
}

void HeadlessBackend::WaitForEvent(int timeoutMs) {
  std::unique_lock<std::mutex> guard(lock_);
  auto ready = [this] { return quit_ || woken_ || !queue_.empty(); };
  // A negative timeout waits with no limit. The predicate guards against spurious wakeups, and
  // clearing woken_ afterwards lets each Wake end one wait only.
  if (timeoutMs < 0) {
    changed_.wait(guard, ready);
  } else {
    changed_.wait_for(guard, std::chrono::milliseconds(timeoutMs), ready);
  }
  woken_ = false;
}

void HeadlessBackend::Wake() {
  std::lock_guard<std::mutex> guard(lock_);
  woken_ = true;
  ++wakeCount_;
  changed_.notify_all();
}

void HeadlessBackend::PostQuit() {
  std::lock_guard<std::mutex> guard(lock_);
  quit_ = true;
  changed_.notify_all();
}

void HeadlessBackend::Post(std::uint32_t message, WPARAM wParam, LPARAM lParam) {
  std::lock_guard<std::mutex> guard(lock_);
  queue_.emplace_back(message, wParam, lParam);
  changed_.notify_all();
}

// Nothing blocks here: the box is recorded, with whether it had an owner, and echoed to stderr.
void HeadlessBackend::ShowMessageBox(NativeWindow* owner, const std::string& text,
                                     const std::string& caption) {
  std::lock_guard<std::mutex> guard(lock_);
  boxes_.push_back({owner != nullptr, text, caption});
  std::fprintf(stderr, "MessageBox[%s]: %s\n", caption.c_str(), text.c_str());
  std::fflush(stderr);
}

void HeadlessBackend::OpenUri(const std::string& uri) {
  std::lock_guard<std::mutex> guard(lock_);
  uris_.push_back(uri);
}

std::vector<HeadlessBackend::MessageBoxRecord> HeadlessBackend::messageBoxes() const {
  std::lock_guard<std::mutex> guard(lock_);
  return boxes_;
}

std::vector<std::string> HeadlessBackend::openedUris() const {
  std::lock_guard<std::mutex> guard(lock_);
  return uris_;
}

int HeadlessBackend::wakeCount() const {
  std::lock_guard<std::mutex> guard(lock_);
  return wakeCount_;
}

}  // namespace platform
