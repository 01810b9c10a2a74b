// The sign-in page as a component: a web page kept exactly over the component's rectangle of the
// launcher window, whose window.external is the login bridge. A page that cannot be loaded gives
// way to the launcher's own error page, which leads back to it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/native_window.h"
#include "platform/web_view.h"
#include "ui/gdiplus_component.h"
#include "webview/login_bridge.h"

class CGdiPlusWebBrowser : public CGdiPlusComponent {
 public:
  // The page will be a child of the owner window, placed relative to its top-left corner.
  CGdiPlusWebBrowser(const std::string& name, platform::NativeWindow* ownerWindow);
  ~CGdiPlusWebBrowser() override;

  // Stores the bounds without repainting or notifying, makes the page in the owner window and shows
  // it over the bounds. True also when no page can be made; Navigate then reports false. The page
  // is always a child of the owner window, so the window given here is not needed on this platform.
  bool Create(platform::NativeWindow* parent, std::int32_t x, std::int32_t y, std::int32_t width,
              std::int32_t height);
  // Starts loading the URL; false without a page. Whenever the page fails to load from then on,
  // the error page leads back to this URL.
  bool Navigate(const std::string& url);
  // Destroys the page: true once, false when there is none. No later change of geometry or
  // visibility brings it back.
  bool DestroyBrowserWindow();

  // A method the page may call on window.external (see LoginBridge).
  void AddExternalMethod(const std::string& name, ExternalMethodHandler handler);
  // What opens the URL of a window the page asks for; no page is made for it.
  void SetUriOpener(std::function<void(const std::string& url)> opener);
  bool HasPage() const { return view_ != nullptr; }

  // The page is a native widget: no tick, and its own painting.
  void Update(float seconds) override;
  // Window moves place the page again and are never reported handled.
  bool HandleMessage(std::uint32_t message, WPARAM wParam, LPARAM lParam) override;
  // A flag that is not set is first set the usual way; then the page is shown or hidden, while the
  // flag stays set and no event is sent.
  void SetVisible(bool visible) override;
  void SetBounds(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;
  void MoveTo(std::int32_t x, std::int32_t y) override;
  void SetSize(std::int32_t width, std::int32_t height) override;
  // Showing or hiding any ancestor shows or hides the page.
  bool OnVisibilityChanged(CGdiPlusComponent* source, bool visible) override;

 private:
  void Placement();
  void ShowPage(bool shown);
  void OnLoadFailed(const platform::WebView::LoadFailure& failure);

  platform::NativeWindow* ownerWindow_;
  LoginBridge bridge_;
  std::string signInUrl_;
  // Failed loads since the last page that loaded: each waits longer before its retry.
  int failures_ = 0;
  // Last, so that the page goes before the bridge its calls reach.
  std::unique_ptr<platform::WebView> view_;
};
