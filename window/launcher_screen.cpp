// The launcher's one screen: background, buttons, progress display and the sign-in page.
#include "window/launcher_screen.h"

#include "res/resources.h"
#include "ui/gdiplus_button.h"
#include "ui/gdiplus_component_root.h"
#include "ui/gdiplus_progress_bar.h"
#include "webview/gdiplus_web_browser.h"
#include "webview/login_bridge.h"
#include "window/gdiplus_app.h"

namespace {

constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFF;

}  // namespace

// Builds the component tree: a root, then a centred panel that holds the other parts directly or
// through the track. Each owner is moved into its parent, so the raw pointers kept in members live
// as long as rootComponent_.
void CGdiPlusApp::BuildScreen() {
  platform::NativeWindow* window = window_.load();
  auto root = std::make_unique<CGdiPlusComponentRoot>("root");
  root->SetBounds(0, 0, width_, height_);
  root->SetEventListener(this);
  root->SetMouseTransparent(true);
  root->SetWindow(window);
  // The pointer is taken before the move, because root is empty afterwards.
  CGdiPlusComponentRoot* rootPtr = root.get();
  rootComponent_ = std::move(root);

  auto panelOwner = std::make_unique<CGdiPlusComponent>("logo_panel");
  CGdiPlusComponent* panel = panelOwner.get();
  // Centres the screen picture in the window. With a 1340 by 800 window the offset is 0, 0.
  panel->SetBounds((width_ - kScreenWidth) / 2, (height_ - kScreenHeight) / 2, kScreenWidth,
                   kScreenHeight);
  panel->SetImage(res::kBackgroundImage, "PNG");
  rootPtr->AddChild(std::move(panelOwner));
  panel->SetVisible(true);

  auto close = std::make_unique<CGdiPlusButton>("Close");
  close->SetImage(res::kCloseImage, "PNG");
  close->SetBounds(1231, 167, 37, 38);
  close->SetVisible(true);
  closeButton_ = close.get();
  panel->AddChild(std::move(close));

  auto minimize = std::make_unique<CGdiPlusButton>("Min");
  minimize->SetImage(res::kMinimizeImage, "PNG");
  minimize->SetBounds(1196, 167, 37, 34);
  minimize->SetVisible(true);
  minimizeButton_ = minimize.get();
  panel->AddChild(std::move(minimize));

  auto trackOwner = std::make_unique<CGdiPlusComponent>("progressBack");
  CGdiPlusComponent* track = trackOwner.get();
  track->SetImage(res::kProgressTrackImage, "PNG");
  track->SetBounds(627, 400, 495, 19);
  track->SetVisible(true);
  panel->AddChild(std::move(trackOwner));

  auto bar = std::make_unique<CGdiPlusProgressBar>("progress");
  bar->SetProgressImage(res::kProgressFillImage, "PNG");
  bar->SetBounds(643, 405, 462, 8);
  bar->SetVisible(true);
  // Starts full, at 100 of 100, until the first progress report replaces the value with a percent.
  bar->SetMaximum(100);
  bar->SetValue(100);

  auto label = std::make_unique<CGdiPlusComponent>("text");
  label->SetBounds(627, 410, 495, 30);
  label->SetVisible(true);
  label->SetText("text");
  label->SetTextColor(kOpaqueWhite);
  label->SetFont("宋体", 16);
  statusText_ = label.get();
  panel->AddChild(std::move(label));

  // The pointer is kept before the move into the track. It is stored in progressBar_ only at the
  // end, so null checks on progressBar_ see no bar until the screen is built.
  CGdiPlusProgressBar* barPtr = bar.get();
  track->AddChild(std::move(bar));

  auto browser = std::make_unique<CGdiPlusWebBrowser>("webView", window);
  // Create takes window coordinates, so it adds the panel offset that the SetBounds below leaves
  // out.
  browser->Create(window, (width_ - kScreenWidth) / 2 + 493, (height_ - kScreenHeight) / 2 + 247,
                  761, 444);
  browser->SetBounds(493, 247, 761, 444);
  // A result from the page goes to OnLogin, which may start the game and end the process.
  browser->AddExternalMethod(
      "AppLogin", AppLoginHandler([this](const std::string& result) { OnLogin(result); }));
  browser->SetUriOpener([this](const std::string& uri) { backend_->OpenUri(uri); });
  browser->Navigate(loginUrl_);
  CGdiPlusWebBrowser* browserPtr = browser.get();
  panel->AddChild(std::move(browser));
  browserPtr->SetVisible(true);
  webBrowser_ = browserPtr;

  progressBar_ = barPtr;
  // Marks the whole root dirty, so the first paint draws everything.
  rootPtr->AddDirtyRect(rootPtr->GetBounds());
}

bool CGdiPlusApp::OnComponentEvent(CGdiPlusComponent* sender, std::uint32_t event, std::uint32_t,
                                   std::uint32_t, std::uint32_t, std::uint32_t) {
  // A null sender is the only case reported as unhandled.
  if (sender == nullptr) return false;
  // Events other than clicks count as handled, with no action.
  if (event != CE_CLICK) return true;
  platform::NativeWindow* window = window_.load();
  if (window == nullptr) return true;
  if (sender == minimizeButton_) {
    window->Minimize();
  } else if (sender == closeButton_) {
    // Closing is requested by sending WM_CLOSE to the window. Clicks on any other part change
    // nothing.
    window->Send(WM_CLOSE, 0, 0);
  }
  return true;
}
