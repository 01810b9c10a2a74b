#include "platform/win32/browser_view.h"

#include <oleauto.h>

#include <algorithm>
#include <string>
#include <utility>

#include "platform/win32/browser_document.h"
#include "platform/win32/error_text.h"

namespace platform::win32 {
namespace {

constexpr wchar_t kClassName[] = L"TarnwickBrowserHost";
constexpr char kBlankPage[] = "about:blank";
constexpr UINT_PTR kRetryTimer = 1;

bool RegisterWindowClass(WNDPROC procedure) {
  static const bool registered = [procedure] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    return RegisterClassExW(&windowClass) != 0;
  }();
  return registered;
}

bool IsHttpStatus(std::int32_t status) {
  return status >= 100 && status < 600;
}

std::string FailureReason(std::int32_t status) {
  if (IsHttpStatus(status)) return "HTTP status " + std::to_string(status);
  return ErrorText(static_cast<HRESULT>(status));
}

}  // namespace

UINT BrowserView::HostMessage() {
  static const UINT message = RegisterWindowMessageW(L"WM_ATLGETHOST");
  return message;
}

UINT BrowserView::ControlMessage() {
  static const UINT message = RegisterWindowMessageW(L"WM_ATLGETCONTROL");
  return message;
}

std::unique_ptr<BrowserView> BrowserView::Create(HWND owner) {
  std::unique_ptr<BrowserView> view(new BrowserView(owner));
  if (!view->Start()) return nullptr;
  return view;
}

bool BrowserView::Start() {
  if (!ole_.Ready() || !RegisterWindowClass(&BrowserView::Procedure)) return false;
  window_ = CreateWindowExW(0, kClassName, L"", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 0, 0, owner_,
                            nullptr, GetModuleHandleW(nullptr), this);
  if (window_ == nullptr) return false;
  site_ = ComPtr<BrowserSite>(new BrowserSite(window_));
  external_ = ComPtr<ExternalDispatch>(new ExternalDispatch);
  external_->SetPageUrl([this] { return PageUrl(); });
  site_->SetExternal(ComPtr<IDispatch>(external_.get()));
  if (FAILED(CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                              control_.outVoid())) ||
      FAILED(control_->SetClientSite(site_.get()))) {
    return false;
  }
  RECT area{};
  GetClientRect(window_, &area);
  // In place, so that the control makes its window inside the pop-up; the page gets the keyboard
  // once the player clicks into it.
  if (FAILED(control_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site_.get(), 0, window_, &area))) {
    return false;
  }
  browser_ = control_.As<IWebBrowser2>(IID_IWebBrowser2);
  if (!browser_) return false;
  // Until a page has loaded, the pop-up's loading colour shows rather than the control's white.
  ShowControl(false);
  browser_->put_RegisterAsBrowser(VARIANT_TRUE);
  // No dialog boxes of the control's own, such as script errors.
  browser_->put_Silent(VARIANT_TRUE);
  browser_->put_MenuBar(VARIANT_FALSE);
  Connect();
  return true;
}

// Without the events the page still works; only its load failures and new windows go unseen.
void BrowserView::Connect() {
  const ComPtr<IUnknown> identity = browser_.As<IUnknown>(IID_IUnknown);
  events_ = ComPtr<BrowserEvents>(new BrowserEvents(
      identity.get(),
      {
          .newWindow =
              [this](const std::string& url) {
                const auto newWindow = callbacks_.newWindow;
                if (newWindow) newWindow(url);
              },
          .navigating =
              [this](const std::string& url) {
                // A page the launcher's own page leads to has window.external again.
                if (ownPage_ && url != kBlankPage) LeaveOwnPage();
              },
          .failed = [this](const std::string& url, std::int32_t status) { OnFailed(url, status); },
          .completed = [this](const std::string& url) { OnCompleted(url); },
      }));
  const auto container = browser_.As<IConnectionPointContainer>(IID_IConnectionPointContainer);
  if (!container ||
      FAILED(container->FindConnectionPoint(DIID_DWebBrowserEvents2, eventSource_.out())) ||
      FAILED(eventSource_->Advise(static_cast<IDispatch*>(events_.get()), &eventCookie_))) {
    eventSource_.reset();
    eventCookie_ = 0;
  }
}

BrowserView::~BrowserView() {
  if (eventSource_) eventSource_->Unadvise(eventCookie_);
  if (events_) events_->Detach();
  if (external_) external_->Detach();
  if (control_) {
    if (const auto inPlace = control_.As<IOleInPlaceObject>(IID_IOleInPlaceObject)) {
      inPlace->InPlaceDeactivate();
    }
    control_->Close(OLECLOSE_NOSAVE);
    control_->SetClientSite(nullptr);
  }
  if (site_) site_->Detach();
  eventSource_.reset();
  browser_.reset();
  control_.reset();
  if (window_ != nullptr) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

LRESULT CALLBACK BrowserView::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<BrowserView*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  // The launcher window takes its owned pop-up with it when it goes.
  if (message == WM_NCDESTROY) self->window_ = nullptr;
  if (message == WM_SIZE) self->FitControl();
  if (message == WM_TIMER && wParam == kRetryTimer) {
    const std::optional<std::string> url = self->retryUrl_;
    self->StopRetry();
    if (url) self->Navigate(*url);
    return 0;
  }
  if (message == WM_ERASEBKGND && self->background_ != nullptr) {
    RECT area{};
    GetClientRect(window, &area);
    FillRect(reinterpret_cast<HDC>(wParam), &area, self->background_.get());
    return 1;
  }
  if (message == HostMessage()) {
    return reinterpret_cast<LRESULT>(static_cast<IOleClientSite*>(self->site_.get()));
  }
  if (message == ControlMessage()) return reinterpret_cast<LRESULT>(self->control_.get());
  return DefWindowProcW(window, message, wParam, lParam);
}

void BrowserView::FitControl() {
  const auto inPlace = control_.As<IOleInPlaceObject>(IID_IOleInPlaceObject);
  if (!inPlace) return;
  RECT area{};
  GetClientRect(window_, &area);
  inPlace->SetObjectRects(&area, &area);
}

void BrowserView::SetCallbacks(Callbacks callbacks) {
  callbacks_ = std::move(callbacks);
  external_->SetCall(callbacks_.externalCall);
  external_->SetRefused(callbacks_.refusedCall);
}

void BrowserView::SetExternalNames(const std::vector<std::string>& names) {
  external_->SetNames(names);
}

void BrowserView::SetExternalOrigins(const std::vector<std::string>& origins) {
  external_->SetOrigins(origins);
}

// The document the control shows now: the one whose script calls window.external.
std::string BrowserView::PageUrl() const {
  BSTR location = nullptr;
  if (!browser_ || FAILED(browser_->get_LocationURL(&location)) || location == nullptr) return {};
  std::string url = Utf8({location, SysStringLen(location)});
  SysFreeString(location);
  return url;
}

// The pop-up is a top-level window: the page's offset in the launcher window becomes a screen
// position from where the launcher window is now.
void BrowserView::Place(const PixelRect& r) {
  if (window_ == nullptr) return;
  RECT owner{};
  GetWindowRect(owner_, &owner);
  SetWindowPos(window_, nullptr, owner.left + r.x, owner.top + r.y, r.width, r.height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// Shown without activation: the launcher window keeps the keyboard (Escape) until the player
// clicks into the page.
void BrowserView::SetShown(bool shown) {
  if (window_ != nullptr) ShowWindow(window_, shown ? SW_SHOWNA : SW_HIDE);
}

bool BrowserView::Navigate(const std::string& url) {
  if (!browser_) return false;
  StopRetry();
  LeaveOwnPage();
  return SUCCEEDED(Load(url));
}

// A timer of the pop-up: it runs in the launcher's message loop, and goes with the window.
void BrowserView::NavigateAfter(const std::string& url, int seconds) {
  StopRetry();
  if (window_ == nullptr) return;
  retryUrl_ = url;
  SetTimer(window_, kRetryTimer, static_cast<UINT>(std::max(seconds, 0)) * 1000u, nullptr);
}

void BrowserView::StopRetry() {
  retryUrl_.reset();
  if (window_ != nullptr) KillTimer(window_, kRetryTimer);
}

// The page is written into a blank document once that has loaded.
void BrowserView::ShowOwnPage(const std::string& html) {
  if (!browser_) return;
  StopRetry();
  ownPage_ = true;
  site_->SetExternal({});
  pendingOwnPage_ = html;
  Load(kBlankPage);
}

void BrowserView::LeaveOwnPage() {
  // The player left the launcher's own page for the sign-in page before its retry.
  if (ownPage_) StopRetry();
  ownPage_ = false;
  pendingOwnPage_.reset();
  site_->SetExternal(ComPtr<IDispatch>(external_.get()));
}

HRESULT BrowserView::Load(const std::string& url) {
  VARIANT address;
  VariantInit(&address);
  address.vt = VT_BSTR;
  address.bstrVal = SysAllocString(Wide(url).c_str());
  const HRESULT result = browser_->Navigate2(&address, nullptr, nullptr, nullptr, nullptr);
  VariantClear(&address);
  return result;
}

void BrowserView::SetLoadingColour(std::uint32_t rgb) {
  background_.reset(CreateSolidBrush(RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF)));
  if (window_ != nullptr) InvalidateRect(window_, nullptr, TRUE);
}

void BrowserView::ShowControl(bool shown) {
  const auto inPlace = control_.As<IOleInPlaceObject>(IID_IOleInPlaceObject);
  HWND controlWindow = nullptr;
  if (inPlace && SUCCEEDED(inPlace->GetWindow(&controlWindow)) && controlWindow != nullptr) {
    ShowWindow(controlWindow, shown ? SW_SHOWNA : SW_HIDE);
  }
}

void BrowserView::OnCompleted(const std::string& url) {
  if (pendingOwnPage_ && url == kBlankPage) {
    const std::string html = *std::exchange(pendingOwnPage_, std::nullopt);
    if (WriteDocument(*browser_, html)) ShowControl(true);
    return;
  }
  if (ownPage_) return;
  ShowControl(true);
  const auto loaded = callbacks_.loaded;
  if (loaded) loaded();
}

void BrowserView::OnFailed(const std::string& url, std::int32_t status) {
  // The launcher's own page is no sign-in page: when even it cannot show (a control without its
  // HTML engine), the area keeps its loading colour instead of trying again and again.
  if (ownPage_) return;
  const auto loadFailed = callbacks_.loadFailed;
  if (loadFailed) {
    loadFailed({url, FailureReason(status), IsHttpStatus(status) ? static_cast<int>(status) : 0});
  }
}

}  // namespace platform::win32
