/*
 * Answers the browser control's in-place activation calls for the host window. Border space is
 * refused, menus, status text and modeless changes are accepted without effect, and accelerators
 * are never translated. After Detach, GetWindow fails and gives a null window.
 */
#include "platform/win32/in_place_frame.h"

namespace platform::win32 {

HRESULT InPlaceFrame::QueryInterface(REFIID iid, void** result) {
  if (result == nullptr) return E_POINTER;
  // Each of the four interfaces is a base of IOleInPlaceFrame in one single chain, so the same
  // pointer serves every one.
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleWindow) ||
      IsEqualIID(iid, IID_IOleInPlaceUIWindow) || IsEqualIID(iid, IID_IOleInPlaceFrame)) {
    return HandOut(static_cast<IOleInPlaceFrame*>(this), result);
  }
  *result = nullptr;
  return E_NOINTERFACE;
}

HRESULT InPlaceFrame::GetWindow(HWND* window) {
  if (window == nullptr) return E_POINTER;
  *window = window_;
  // After Detach, the caller still receives null, together with E_FAIL.
  return window_ != nullptr ? S_OK : E_FAIL;
}

HRESULT InPlaceFrame::ContextSensitiveHelp(BOOL) {
  return E_NOTIMPL;
}

HRESULT InPlaceFrame::GetBorder(LPRECT) {
  // INPLACE_E_NOTOOLSPACE tells the control no tool space is offered, so it asks for none.
  return INPLACE_E_NOTOOLSPACE;
}

HRESULT InPlaceFrame::RequestBorderSpace(LPCBORDERWIDTHS) {
  return INPLACE_E_NOTOOLSPACE;
}

HRESULT InPlaceFrame::SetBorderSpace(LPCBORDERWIDTHS) {
  // Accepted without effect, as no border space was ever given.
  return S_OK;
}

HRESULT InPlaceFrame::SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) {
  return S_OK;
}

HRESULT InPlaceFrame::InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) {
  // Menu calls succeed and change nothing, as the frame has no menu to merge into.
  return S_OK;
}

HRESULT InPlaceFrame::SetMenu(HMENU, HOLEMENU, HWND) {
  return S_OK;
}

HRESULT InPlaceFrame::RemoveMenus(HMENU) {
  return S_OK;
}

HRESULT InPlaceFrame::SetStatusText(LPCOLESTR) {
  return S_OK;
}

HRESULT InPlaceFrame::EnableModeless(BOOL) {
  return S_OK;
}

// The launcher has no accelerators of its own.
HRESULT InPlaceFrame::TranslateAccelerator(LPMSG, WORD) {
  // S_FALSE means the message was not translated, so it goes on to normal dispatch.
  return S_FALSE;
}

}  // namespace platform::win32
