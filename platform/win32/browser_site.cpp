/*
 * Hosts the browser control inside the host window. It reports that window and its client area to
 * the control, hands out the in-place frame and the page's window.external, and answers the other
 * OLE and document-host calls with fixed results. After Detach, GetWindow fails,
 * CanInPlaceActivate gives S_FALSE and GetExternal gives S_FALSE with a null pointer.
 */
#include "platform/win32/browser_site.h"

namespace platform::win32 {

// The frame is made here and kept for the site's whole life, so that GetWindowContext can hand out
// the same frame on every call.
BrowserSite::BrowserSite(HWND window) : window_(window), frame_(new InPlaceFrame(window)) {}

// The window is cleared first, so that later calls from the control find no window to show in. The
// frame is detached too, and the external is let go.
void BrowserSite::Detach() {
  window_ = nullptr;
  frame_->Detach();
  external_.reset();
}

HRESULT BrowserSite::QueryInterface(REFIID iid, void** result) {
  if (result == nullptr) return E_POINTER;
  // IUnknown maps to the IOleClientSite base, so every IUnknown request yields the same identity.
  // IOleWindow is answered through IOleInPlaceSite, which derives from it.
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleClientSite)) {
    return HandOut(static_cast<IOleClientSite*>(this), result);
  }
  if (IsEqualIID(iid, IID_IOleWindow) || IsEqualIID(iid, IID_IOleInPlaceSite)) {
    return HandOut(static_cast<IOleInPlaceSite*>(this), result);
  }
  if (IsEqualIID(iid, IID_IDocHostUIHandler)) {
    return HandOut(static_cast<IDocHostUIHandler*>(this), result);
  }
  *result = nullptr;
  return E_NOINTERFACE;
}

// The page is never saved, named or contained in a document of the host's.
HRESULT BrowserSite::SaveObject() {
  return E_NOTIMPL;
}

HRESULT BrowserSite::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
  if (moniker != nullptr) *moniker = nullptr;
  return E_NOTIMPL;
}

HRESULT BrowserSite::GetContainer(IOleContainer** container) {
  if (container != nullptr) *container = nullptr;
  return E_NOINTERFACE;
}

HRESULT BrowserSite::ShowObject() {
  return S_OK;
}

HRESULT BrowserSite::OnShowWindow(BOOL) {
  return S_OK;
}

HRESULT BrowserSite::RequestNewObjectLayout() {
  return E_NOTIMPL;
}

HRESULT BrowserSite::GetWindow(HWND* window) {
  if (window == nullptr) return E_POINTER;
  *window = window_;
  // The window is written out even when it is null; E_FAIL then tells the control that there is
  // none.
  return window_ != nullptr ? S_OK : E_FAIL;
}

HRESULT BrowserSite::ContextSensitiveHelp(BOOL) {
  return E_NOTIMPL;
}

HRESULT BrowserSite::CanInPlaceActivate() {
  return window_ != nullptr ? S_OK : S_FALSE;
}

HRESULT BrowserSite::OnInPlaceActivate() {
  return S_OK;
}

HRESULT BrowserSite::OnUIActivate() {
  return S_OK;
}

// The control fills the host window's client area.
HRESULT BrowserSite::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                      LPRECT position, LPRECT clip,
                                      LPOLEINPLACEFRAMEINFO frameInfo) {
  if (frame == nullptr || document == nullptr || position == nullptr || clip == nullptr ||
      frameInfo == nullptr) {
    return E_POINTER;
  }
  // The control gets the frame but no separate document window, so document is set to null.
  HandOut(static_cast<IOleInPlaceFrame*>(frame_.get()), reinterpret_cast<void**>(frame));
  *document = nullptr;
  RECT area{};
  // For a client area of 800 by 600, both rectangles become (0,0,800,600), which puts the control
  // over the whole window. After Detach, they stay all zeros.
  if (window_ != nullptr) GetClientRect(window_, &area);
  *position = area;
  *clip = area;
  frameInfo->fMDIApp = FALSE;
  frameInfo->hwndFrame = window_;
  frameInfo->haccel = nullptr;
  frameInfo->cAccelEntries = 0;
  return S_OK;
}

HRESULT BrowserSite::Scroll(SIZE) {
  return E_NOTIMPL;
}

HRESULT BrowserSite::OnUIDeactivate(BOOL) {
  return S_OK;
}

HRESULT BrowserSite::OnInPlaceDeactivate() {
  return S_OK;
}

HRESULT BrowserSite::DiscardUndoState() {
  return S_OK;
}

HRESULT BrowserSite::DeactivateAndUndo() {
  return S_OK;
}

// The host window decides the control's size; it follows the window's.
HRESULT BrowserSite::OnPosRectChange(LPCRECT) {
  return S_OK;
}

// S_FALSE: the host showed no menu, so the control shows its own.
HRESULT BrowserSite::ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) {
  return S_FALSE;
}

HRESULT BrowserSite::GetHostInfo(DOCHOSTUIINFO* info) {
  if (info == nullptr) return E_POINTER;
  // The page gets no 3D border, and double clicks keep the control's default behaviour.
  info->dwFlags = DOCHOSTUIFLAG_NO3DBORDER;
  info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
  return S_OK;
}

// S_OK: the host has shown its UI, which is none, so the control shows no menus or toolbars.
HRESULT BrowserSite::ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                            IOleInPlaceUIWindow*) {
  return S_OK;
}

HRESULT BrowserSite::HideUI() {
  return S_OK;
}

HRESULT BrowserSite::UpdateUI() {
  return S_OK;
}

HRESULT BrowserSite::EnableModeless(BOOL) {
  return S_OK;
}

HRESULT BrowserSite::OnDocWindowActivate(BOOL) {
  return S_OK;
}

HRESULT BrowserSite::OnFrameWindowActivate(BOOL) {
  return S_OK;
}

HRESULT BrowserSite::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) {
  return S_OK;
}

HRESULT BrowserSite::TranslateAccelerator(LPMSG, const GUID*, DWORD) {
  // S_FALSE lets the control handle every key itself, since the host translates none.
  return S_FALSE;
}

// S_FALSE: the control's own settings, from the user's Internet settings.
HRESULT BrowserSite::GetOptionKeyPath(LPOLESTR* key, DWORD) {
  if (key != nullptr) *key = nullptr;
  return S_FALSE;
}

HRESULT BrowserSite::GetDropTarget(IDropTarget*, IDropTarget** replacement) {
  if (replacement != nullptr) *replacement = nullptr;
  return E_NOTIMPL;
}

HRESULT BrowserSite::GetExternal(IDispatch** external) {
  if (external == nullptr) return E_POINTER;
  *external = nullptr;
  // With no external set, as on the launcher's own page or after Detach, the page gets null and
  // S_FALSE.
  if (!external_) return S_FALSE;
  return HandOut(external_.get(), reinterpret_cast<void**>(external));
}

HRESULT BrowserSite::TranslateUrl(DWORD, LPWSTR, LPWSTR* translated) {
  if (translated != nullptr) *translated = nullptr;
  // S_FALSE: the control navigates to the URL as given.
  return S_FALSE;
}

HRESULT BrowserSite::FilterDataObject(IDataObject*, IDataObject** replacement) {
  if (replacement != nullptr) *replacement = nullptr;
  // S_FALSE: the control uses the data object unchanged.
  return S_FALSE;
}

}  // namespace platform::win32
