// The launcher's one top-level window: undecorated, per-pixel alpha, shown from an ARGB32 surface.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/pixel_rect.h"
#include "platform/window_messages.h"

namespace platform {

class WebView;

enum class Cursor : std::uint32_t { Arrow = 32512, Hand = 32649 };

// What the window hands its messages to, on the UI thread: the window procedure. It returns true
// when it took the message; otherwise the window's default handling runs (DefaultHandling).
using WindowProcedure = std::function<bool(std::uint32_t message, WPARAM, LPARAM)>;

class NativeWindow {
 public:
  virtual ~NativeWindow() = default;

  // Places the window (screen pixels) and sizes it.
  virtual void Move(const PixelRect& screenRect) = 0;
  virtual void Show() = 0;
  virtual void Minimize() = 0;
  // The window's rectangle on the screen. Without a frame, its client origin is the same point.
  virtual PixelRect GetRect() const = 0;
  // Converts a point relative to the window's client area to screen pixels.
  virtual void ClientToScreen(std::int32_t& x, std::int32_t& y) const = 0;
  // Shows the premultiplied ARGB32 surface, of which only the damaged rectangles changed since
  // the last presentation (no rectangles: all of it). Alpha 0 pixels let mouse input through.
  virtual void Present(const std::uint8_t* pixels, std::int32_t stride, std::int32_t width,
                       std::int32_t height, const std::vector<PixelRect>& damage) = 0;
  virtual void TakeFocus() = 0;
  // Shows the window above the others, restored if it was minimised; a window manager gives it
  // the keyboard.
  virtual void BringToFront() = 0;
  virtual void SetCursor(Cursor cursor) = 0;
  virtual bool IsControlKeyDown() const = 0;
  // Lets the player drag the window with the button that is held now.
  virtual void BeginMove() = 0;
  // What the window does with a message its procedure did not take: WM_CLOSE destroys the window,
  // which delivers WM_DESTROY.
  virtual void DefaultHandling(std::uint32_t message, WPARAM wParam, LPARAM lParam) = 0;
  // Delivers the message to the procedure now, as SendMessage does.
  virtual void Send(std::uint32_t message, WPARAM wParam, LPARAM lParam) = 0;
  // A web page as a child of this window; null when no engine can be made.
  virtual std::unique_ptr<WebView> CreateWebView() = 0;
  // Runs once, on the UI thread, when the first surface given to Present has reached the screen.
  virtual void OnFirstFramePresented(std::function<void()> presented) = 0;
};

}  // namespace platform
