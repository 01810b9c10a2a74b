// How a component answers the messages the root routes to it.
//
// Pointer state, driven by the root:
//   none           + CM_MOUSEENTER (button up, or not focused) -> Hover            CE_MOUSEENTER
//   none           + CM_MOUSEENTER (button held and focused)   -> Hover + Pressed  CE_MOUSEENTER
//   Hover          + WM_LBUTTONDOWN                            -> Hover + Pressed  repaint
//   Hover+Pressed  + WM_LBUTTONUP                              -> Hover            CE_CLICK
//   any            + CM_MOUSELEAVE                             -> none             CE_MOUSELEAVE
// So a release after the pointer left gives no click, and coming back with the button held (the
// press gave the focus) re-arms it.
#include "ui/gdiplus_component.h"

bool CGdiPlusComponent::HandleMessage(std::uint32_t message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
      if (wParam == VK_TAB) Notify(CE_TABKEY);
      if (wParam == VK_RETURN) Notify(CE_ENTERKEY);
      return true;
    case WM_LBUTTONDOWN:
      SetStateFlags(Pressed, true);
      return true;
    case WM_LBUTTONUP:
      if (state_ & Pressed) {
        // The listener hears the click before the state clears; it may close the window meanwhile.
        Notify(CE_CLICK);
        SetStateFlags(Pressed, false);
      }
      return true;
    case WM_LBUTTONDBLCLK:
      Notify(CE_DBLCLICK);
      return true;
    case CM_MOUSEENTER:
      OnMouseEnter(wParam, lParam);
      return true;
    case CM_MOUSELEAVE:
      OnMouseLeave(wParam, lParam);
      return true;
    case CM_COPY:
      return Copy();
    case CM_CUT:
      return Cut();
    case CM_PASTE:
      return Paste();
    default:
      for (auto& child : children_) {
        if (child != nullptr && child->visible_ && child->HandleMessage(message, wParam, lParam)) {
          return true;
        }
      }
      return false;
  }
}

void CGdiPlusComponent::OnMouseEnter(WPARAM keys, LPARAM) {
  if ((keys & MK_LBUTTON) && focused_) SetStateFlags(Pressed, true);
  SetStateFlags(Hover, true);
  Notify(CE_MOUSEENTER);
}

void CGdiPlusComponent::OnMouseLeave(WPARAM, LPARAM) {
  SetStateFlags(Pressed | Hover, false);
  Notify(CE_MOUSELEAVE);
}
