// Routing the window's messages into the tree: the pointer to the component under it, left presses
// to focus, keys to the focused component, everything else offered to the children.
#include "ui/gdiplus_component_root.h"

namespace {

std::int32_t PointX(LPARAM lParam) {
  return static_cast<std::int32_t>(PointParamX(lParam));
}
std::int32_t PointY(LPARAM lParam) {
  return static_cast<std::int32_t>(PointParamY(lParam));
}

}  // namespace

bool CGdiPlusComponentRoot::HandleWindowMessage(std::uint32_t message, WPARAM wParam,
                                                LPARAM lParam) {
  switch (message) {
    case WM_SETCURSOR:
      (hovered_ != nullptr ? hovered_ : this)->ApplyCursor();
      return true;
    case WM_MOUSEMOVE:
      return TrackPointer(wParam, lParam);
    case WM_LBUTTONDOWN:
      return MoveFocus(wParam, lParam);
    case WM_LBUTTONUP: {
      // Only the component pressed earlier and still Pressed turns this into a click.
      CGdiPlusComponent* hit = HitTest(PointX(lParam), PointY(lParam));
      return hit != nullptr && hit->HandleMessage(message, wParam, lParam);
    }
    case WM_LBUTTONDBLCLK:
      return focused_ != nullptr && focused_->IsEnabled() &&
             focused_->HandleMessage(message, wParam, lParam);
    case WM_KEYDOWN:
      return RouteKeyDown(wParam, lParam);
    case WM_CHAR:
      return focused_ != nullptr && focused_->HandleMessage(message, wParam, lParam);
    default:
      // Window-level messages (WM_MOVE, ...) reach the components that care, and the window's own
      // handling still runs.
      HandleMessage(message, wParam, lParam);
      return false;
  }
}

// A disabled component under the pointer becomes the hovered one, so it supplies the cursor, but
// it hears neither enter nor move.
bool CGdiPlusComponentRoot::TrackPointer(WPARAM wParam, LPARAM lParam) {
  CGdiPlusComponent* hit = HitTest(PointX(lParam), PointY(lParam));
  if (hit != hovered_) {
    if (hovered_ != nullptr) hovered_->HandleMessage(CM_MOUSELEAVE, wParam, lParam);
    hovered_ = hit;
    if (hit == nullptr) return false;
    if (!hit->IsEnabled()) return true;
    hit->HandleMessage(CM_MOUSEENTER, wParam, lParam);
  }
  if (hit == nullptr) return false;
  if (!hit->IsEnabled()) return true;
  hit->HandleMessage(WM_MOUSEMOVE, wParam, lParam);
  return true;
}

// Focus moves only with left presses; a press on nothing, or on a disabled component, clears it.
bool CGdiPlusComponentRoot::MoveFocus(WPARAM wParam, LPARAM lParam) {
  CGdiPlusComponent* hit = HitTest(PointX(lParam), PointY(lParam));
  if (hit != focused_) {
    if (CGdiPlusComponent* previous = focused_) {
      focused_ = nullptr;
      previous->SetFocused(false);
    }
    if (hit == nullptr) return false;
    if (!hit->IsEnabled()) return true;
    focused_ = hit;
    hit->SetFocused(true);
  }
  if (hit == nullptr) return false;
  if (!hit->IsEnabled()) return true;
  hit->HandleMessage(WM_LBUTTONDOWN, wParam, lParam);
  return true;
}

bool CGdiPlusComponentRoot::RouteKeyDown(WPARAM wParam, LPARAM lParam) {
  if (focused_ == nullptr) return false;
  if (window_ != nullptr && window_->IsControlKeyDown()) {
    std::uint32_t clipboardMessage = 0;
    if (wParam == 'C') clipboardMessage = CM_COPY;
    if (wParam == 'X') clipboardMessage = CM_CUT;
    if (wParam == 'V') clipboardMessage = CM_PASTE;
    // A component that took the clipboard command has consumed the key.
    if (clipboardMessage != 0 && focused_->HandleMessage(clipboardMessage, wParam, lParam)) {
      return true;
    }
  }
  return focused_->HandleMessage(WM_KEYDOWN, wParam, lParam);
}
