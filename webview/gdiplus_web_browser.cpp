/*
 * Puts a platform web view into the owner window over this component's bounds and wires its
 * callbacks to the login bridge and to the retry logic. Every change of geometry or visibility
 * places the view again and shows or hides it. Create must run before Navigate, and each method
 * does nothing when there is no view. A failed load shows the launcher's error page and schedules
 * another load of the stored sign-in URL, with a pause that grows with each failure in a row.
 */
#include "webview/gdiplus_web_browser.h"

#include <utility>

#include "platform/support_log.h"
#include "platform/web_address.h"
#include "webview/sign_in_error_page.h"

CGdiPlusWebBrowser::CGdiPlusWebBrowser(const std::string& name, platform::NativeWindow* ownerWindow)
    : CGdiPlusComponent(name), ownerWindow_(ownerWindow) {}

CGdiPlusWebBrowser::~CGdiPlusWebBrowser() = default;

bool CGdiPlusWebBrowser::Create(platform::NativeWindow*, std::int32_t x, std::int32_t y,
                                std::int32_t width, std::int32_t height) {
  StoreBounds({x, y, width, height});
  // view_ stays null without an owner window or when CreateWebView gives none; from then on only
  // the stored bounds and the bridge change.
  if (ownerWindow_ != nullptr) view_ = ownerWindow_->CreateWebView();
  if (view_ != nullptr) {
    view_->SetCallbacks({
        .externalCall =
            [this](const std::string& name, const std::vector<std::string>& args) {
              // The bridge matches the name ignoring letter case; the answer tells the engine
              // whether any method ran.
              return bridge_.Call(name, args);
            },
        .refusedCall =
            [](const std::string& pageUrl, const std::string& name) {
              // The page address is logged through AddressForLog rather than as it stands.
              platform::Log("window.external.%s refused to %s: not a sign-in page's origin",
                            name.c_str(), platform::AddressForLog(pageUrl).c_str());
            },
        .newWindow = [this](const std::string& url) { bridge_.OpenNewWindow(url); },
        .loadFailed =
            [this](const platform::WebView::LoadFailure& failure) { OnLoadFailed(failure); },
        .loaded = [this] { failures_ = 0; },
    });
    // The engine learns the names registered before Create here; AddExternalMethod sends the list
    // again for any added later.
    view_->SetExternalNames(bridge_.Names());
    view_->SetLoadingColour(kPageWellColour);
  }
  SetVisible(true);
  return true;
}

bool CGdiPlusWebBrowser::Navigate(const std::string& url) {
  if (view_ == nullptr) return false;
  signInUrl_ = url;
  // The allowed origins are set before navigating, so even the first page is checked against the
  // new URL's origins rather than a previous one's.
  view_->SetExternalOrigins(SignInOrigins(url));
  return view_->Navigate(url);
}

bool CGdiPlusWebBrowser::DestroyBrowserWindow() {
  if (view_ == nullptr) return false;
  // After this, Placement and ShowPage have no view to act on and Navigate returns false.
  view_.reset();
  return true;
}

void CGdiPlusWebBrowser::AddExternalMethod(const std::string& name, ExternalMethodHandler handler) {
  bridge_.AddExternalMethod(name, std::move(handler));
  if (view_ != nullptr) view_->SetExternalNames(bridge_.Names());
}

void CGdiPlusWebBrowser::SetUriOpener(std::function<void(const std::string& url)> opener) {
  bridge_.SetUriOpener(std::move(opener));
}

void CGdiPlusWebBrowser::Update(float) {}

bool CGdiPlusWebBrowser::HandleMessage(std::uint32_t message, WPARAM wParam, LPARAM lParam) {
  // The base class still gets every message and decides the answer.
  if (message == WM_MOVE || message == WM_MOVING) Placement();
  return CGdiPlusComponent::HandleMessage(message, wParam, lParam);
}

void CGdiPlusWebBrowser::SetVisible(bool visible) {
  // Only a flag that is not set is set through the base class, so hiding is done by
  // ShowPage(false) alone.
  if (!IsVisible()) CGdiPlusComponent::SetVisible(true);
  if (visible) Placement();
  ShowPage(visible);
}

void CGdiPlusWebBrowser::SetBounds(std::int32_t x, std::int32_t y, std::int32_t width,
                                   std::int32_t height) {
  CGdiPlusComponent::SetBounds(x, y, width, height);
  Placement();
}

void CGdiPlusWebBrowser::MoveTo(std::int32_t x, std::int32_t y) {
  CGdiPlusComponent::MoveTo(x, y);
  Placement();
}

void CGdiPlusWebBrowser::SetSize(std::int32_t width, std::int32_t height) {
  CGdiPlusComponent::SetSize(width, height);
  Placement();
}

bool CGdiPlusWebBrowser::OnVisibilityChanged(CGdiPlusComponent*, bool visible) {
  Invalidate();
  if (visible) Placement();
  ShowPage(visible);
  return true;
}

// The page is a child of the owner window and moves with it; only its offset in the window is set.
void CGdiPlusWebBrowser::Placement() {
  if (view_ != nullptr) view_->Place(GetBounds().ToPixels());
}

void CGdiPlusWebBrowser::ShowPage(bool shown) {
  if (view_ != nullptr) view_->SetShown(shown);
}

void CGdiPlusWebBrowser::OnLoadFailed(const platform::WebView::LoadFailure& failure) {
  ++failures_;
  // The third failure in a row, for example, waits 8 s; a successful load resets failures_ to 0,
  // so the next failure waits 2 s again.
  const int pause = RetryPauseSeconds(failures_);
  platform::Log("sign-in page %s failed to load: %s; retrying in %d s",
                platform::AddressForLog(failure.url).c_str(), failure.reason.c_str(), pause);
  if (view_ == nullptr) return;
  // An httpStatus of 0 gives the no-connection text, and any other status gives the service-down
  // text.
  view_->ShowOwnPage(SignInErrorPage(signInUrl_, pause, TroubleOf(failure.httpStatus)));
  // The retry is the launcher's, not the error page's: where the engine cannot show even that page,
  // the sign-in page is still tried again.
  view_->NavigateAfter(signInUrl_, pause);
}
