// Where the browser control lives in the host window: its client site, its in-place site, and the
// document host's UI handler that sets how the page is framed and hands out window.external.
#pragma once

#include "platform/win32/windows_api.h"

#include <mshtmhst.h>
#include <ole2.h>

#include "platform/win32/com_object.h"
#include "platform/win32/com_ptr.h"
#include "platform/win32/in_place_frame.h"

namespace platform::win32 {

// A COM object that serves three site interfaces for one browser control. The view holds it
// through a ComPtr, and Detach cuts its ties to the window and the page without waiting for the
// last release.
class BrowserSite final : public ComObject<IOleClientSite, IOleInPlaceSite, IDocHostUIHandler> {
 public:
  // The window is not owned. It is only reported to the control and used for the client rectangle.
  explicit BrowserSite(HWND window);
  // What the page finds as window.external; null: the page has none.
  void SetExternal(ComPtr<IDispatch> external) { external_ = std::move(external); }
  // The view is gone: no window, and no window.external, for whoever still holds the site.
  void Detach();

  // Hands out the object for IUnknown, the client site, IOleWindow, the in-place site and
  // IDocHostUIHandler. Any other ID gets a null pointer and E_NOINTERFACE.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** result) override;

  // IOleClientSite
  HRESULT STDMETHODCALLTYPE SaveObject() override;
  // Requests for a moniker or a container fail, so the control never learns of an enclosing
  // document.
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD assign, DWORD which, IMoniker** moniker) override;
  HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** container) override;
  HRESULT STDMETHODCALLTYPE ShowObject() override;
  HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL show) override;
  HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override;

  // IOleWindow, IOleInPlaceSite
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL enter) override;
  // Depends on the window, so a detached site refuses in-place activation.
  HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override;
  HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override;
  HRESULT STDMETHODCALLTYPE OnUIActivate() override;
  // Every out pointer must be non-null, or the call fails with E_POINTER before anything is
  // written.
  HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame,
                                             IOleInPlaceUIWindow** document, LPRECT position,
                                             LPRECT clip, LPOLEINPLACEFRAMEINFO frameInfo) override;
  HRESULT STDMETHODCALLTYPE Scroll(SIZE extent) override;
  HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL undoable) override;
  HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override;
  HRESULT STDMETHODCALLTYPE DiscardUndoState() override;
  HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override;
  HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT position) override;

  // IDocHostUIHandler
  HRESULT STDMETHODCALLTYPE ShowContextMenu(DWORD id, POINT* point, IUnknown* target,
                                            IDispatch* object) override;
  // Sets only the border and double-click fields of the caller's structure.
  HRESULT STDMETHODCALLTYPE GetHostInfo(DOCHOSTUIINFO* info) override;
  HRESULT STDMETHODCALLTYPE ShowUI(DWORD id, IOleInPlaceActiveObject* active,
                                   IOleCommandTarget* target, IOleInPlaceFrame* frame,
                                   IOleInPlaceUIWindow* document) override;
  HRESULT STDMETHODCALLTYPE HideUI() override;
  // ShowUI, HideUI and UpdateUI all succeed without doing anything.
  HRESULT STDMETHODCALLTYPE UpdateUI() override;
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL enable) override;
  HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL activate) override;
  HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL activate) override;
  HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* window,
                                         BOOL frameWindow) override;
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG message, const GUID* group,
                                                 DWORD command) override;
  HRESULT STDMETHODCALLTYPE GetOptionKeyPath(LPOLESTR* key, DWORD reserved) override;
  HRESULT STDMETHODCALLTYPE GetDropTarget(IDropTarget* target, IDropTarget** replacement) override;
  HRESULT STDMETHODCALLTYPE GetExternal(IDispatch** external) override;
  HRESULT STDMETHODCALLTYPE TranslateUrl(DWORD translate, LPWSTR url, LPWSTR* translated) override;
  HRESULT STDMETHODCALLTYPE FilterDataObject(IDataObject* object,
                                             IDataObject** replacement) override;

 private:
  // Null after Detach; the host window itself is destroyed elsewhere.
  HWND window_;
  // Made with the site and detached with it; never replaced.
  ComPtr<InPlaceFrame> frame_;
  // When null, the page finds no window.external. Both Detach and SetExternal({}) reset it.
  ComPtr<IDispatch> external_;
};

}  // namespace platform::win32
