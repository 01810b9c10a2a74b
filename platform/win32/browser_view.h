// The web page on Windows: the system's browser control (Shell.Explorer.2) in a borderless pop-up
// owned by the launcher window, kept in screen coordinates over the page's rectangle. A window
// with per-pixel alpha shows no child windows, so the page cannot be a child of the launcher
// window; being owned, the pop-up stays in front of it and is hidden while it is minimised.
#pragma once

#include "platform/win32/windows_api.h"

#include <exdisp.h>
#include <ocidl.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/web_view.h"
#include "platform/win32/browser_events.h"
#include "platform/win32/browser_site.h"
#include "platform/win32/com_ptr.h"
#include "platform/win32/external_dispatch.h"
#include "platform/win32/ole_session.h"

namespace platform::win32 {

class BrowserView final : public WebView {
 public:
  // Null when OLE, the window or the control cannot be had: the launcher then runs without a page.
  static std::unique_ptr<BrowserView> Create(HWND owner);
  ~BrowserView() override;
  BrowserView(const BrowserView&) = delete;
  BrowserView& operator=(const BrowserView&) = delete;

  void SetCallbacks(Callbacks callbacks) override;
  void SetExternalNames(const std::vector<std::string>& names) override;
  void SetExternalOrigins(const std::vector<std::string>& origins) override;
  void Place(const PixelRect& rectInWindow) override;
  void SetShown(bool shown) override;
  bool Navigate(const std::string& url) override;
  void NavigateAfter(const std::string& url, int seconds) override;
  void ShowOwnPage(const std::string& html) override;
  void SetLoadingColour(std::uint32_t rgb) override;

  // Like the host windows of ATL, the pop-up answers these registered messages with its site's
  // and its control's IUnknown (no reference is handed over), so that tools which know control
  // hosts reach both from the window.
  static UINT HostMessage();
  static UINT ControlMessage();

 private:
  explicit BrowserView(HWND owner) : owner_(owner) {}
  bool Start();
  void Connect();
  void FitControl();
  void ShowControl(bool shown);
  void LeaveOwnPage();
  void StopRetry();
  std::string PageUrl() const;
  HRESULT Load(const std::string& url);
  void OnCompleted(const std::string& url);
  void OnFailed(const std::string& url, std::int32_t status);
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  struct BrushDeleter {
    void operator()(HBRUSH brush) const { DeleteObject(brush); }
  };

  // First, so that OLE stays up until every object below has let go.
  OleSession ole_;
  HWND owner_;
  HWND window_ = nullptr;
  std::unique_ptr<std::remove_pointer_t<HBRUSH>, BrushDeleter> background_;
  ComPtr<BrowserSite> site_;
  ComPtr<ExternalDispatch> external_;
  ComPtr<BrowserEvents> events_;
  ComPtr<IOleObject> control_;
  ComPtr<IWebBrowser2> browser_;
  ComPtr<IConnectionPoint> eventSource_;
  DWORD eventCookie_ = 0;
  Callbacks callbacks_;
  // The launcher's own page is showing or on its way; it has no window.external.
  bool ownPage_ = false;
  std::optional<std::string> pendingOwnPage_;
  // Loaded when the window's retry timer runs out.
  std::optional<std::string> retryUrl_;
};

}  // namespace platform::win32
