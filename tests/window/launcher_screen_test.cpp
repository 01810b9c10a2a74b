/*
 * Checks the screen that CGdiPlusApp::Create builds: the component tree under root, with each
 * rectangle, picture size and child order. It also checks the accessors that point into that tree
 * and the starting look of the progress bar and label. Finally, it checks that presses on the
 * picture away from the buttons neither move, minimise nor close the window. Before each test, the
 * fixture creates the app on the headless backend with a sign-in address.
 */
#include <gtest/gtest.h>

#include "platform/headless/headless_backend.h"
#include "ui/gdiplus_button.h"
#include "ui/gdiplus_component_root.h"
#include "ui/gdiplus_progress_bar.h"
#include "webview/gdiplus_web_browser.h"
#include "window/gdiplus_app.h"

namespace {

struct Expected {
  const char* path;
  Rect bounds;
  std::uint32_t imageWidth;  // 0: no picture
  std::uint32_t imageHeight;
};

class LauncherScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    app.SetBackend(std::make_unique<platform::HeadlessBackend>());
    // ASSERT in SetUp stops the test when Create fails, so no test runs against a missing tree.
    ASSERT_TRUE(app.Create(1340, 800, "http://127.0.0.1:9/login"));
  }
  // Paths are dot-separated names starting at the root, such as "root.logo_panel.Close".
  CGdiPlusComponent* Find(const char* path) { return app.GetRoot()->FindComponent(path); }

  CGdiPlusApp app;
};

TEST_F(LauncherScreen, BuildsTheTreeWithItsRectanglesAndPictures) {
  // A picture need not match its rectangle: Close is 37 wide and 38 high, while its picture is 38
  // by 37. The bar sits inside its back, 16 right and 5 down. The label starts at y 410, inside
  // the back's rows 400 to 418.
  const Expected expected[] = {
      {"root", {0, 0, 1340, 800}, 0, 0},
      {"root.logo_panel", {0, 0, 1340, 800}, 1340, 800},
      {"root.logo_panel.Close", {1231, 167, 37, 38}, 38, 37},
      {"root.logo_panel.Min", {1196, 167, 37, 34}, 37, 34},
      {"root.logo_panel.progressBack", {627, 400, 495, 19}, 495, 19},
      {"root.logo_panel.progressBack.progress", {643, 405, 462, 8}, 0, 0},
      {"root.logo_panel.text", {627, 410, 495, 30}, 0, 0},
      {"root.logo_panel.webView", {493, 247, 761, 444}, 0, 0},
  };
  for (const Expected& e : expected) {
    CGdiPlusComponent* c = Find(e.path);
    ASSERT_NE(c, nullptr) << e.path;
    EXPECT_EQ(c->GetBounds(), e.bounds) << e.path;
    EXPECT_TRUE(c->IsVisible()) << e.path;
    if (e.imageWidth == 0) {
      EXPECT_EQ(c->GetImage(), nullptr) << e.path;
    } else {
      ASSERT_NE(c->GetImage(), nullptr) << e.path;
      EXPECT_EQ(c->GetImage()->Width(), e.imageWidth) << e.path;
      EXPECT_EQ(c->GetImage()->Height(), e.imageHeight) << e.path;
    }
  }
  // Children in the order that decides painting (later over earlier) and hit-testing.
  std::vector<std::string> order;
  for (const auto& child : Find("root.logo_panel")->GetChildren())
    order.push_back(child->GetName());
  EXPECT_EQ(order, (std::vector<std::string>{"Close", "Min", "progressBack", "text", "webView"}));

  // The root takes no presses of its own; the components inside it decide.
  EXPECT_TRUE(app.GetRoot()->IsMouseTransparent());
  EXPECT_NE(dynamic_cast<CGdiPlusButton*>(Find("root.logo_panel.Close")), nullptr);
  EXPECT_NE(dynamic_cast<CGdiPlusButton*>(Find("root.logo_panel.Min")), nullptr);
  EXPECT_EQ(app.GetWebBrowser(), Find("root.logo_panel.webView"));
  EXPECT_EQ(app.GetStatusText(), Find("root.logo_panel.text"));
  EXPECT_EQ(app.GetProgressBar(), Find("root.logo_panel.progressBack.progress"));
}

TEST_F(LauncherScreen, ProgressDisplayStartsFullWithItsPlaceholderLabel) {
  CGdiPlusProgressBar* bar = app.GetProgressBar();
  EXPECT_EQ(bar->GetMaximum(), 100);
  // The bar starts full, at its maximum of 100, until the first progress report is applied.
  EXPECT_EQ(bar->GetValue(), 100);
  CGdiPlusComponent* label = app.GetStatusText();
  EXPECT_EQ(label->GetText(), "text");
  // Colour, font, size and alignment are set at creation, with the text centred both across and
  // down.
  EXPECT_EQ(label->GetTextColor(), 0xFFFFFFFFu);
  EXPECT_EQ(label->GetFontFamily(), "宋体");
  EXPECT_EQ(label->GetFontSize(), 16);
  EXPECT_EQ(label->GetTextAlignment(), platform::kAlignCenter | platform::kLineAlignCenter);
}

TEST_F(LauncherScreen, PressesAnywhereOnThePictureAreTakenAndOnlyButtonsAct) {
  auto* backend = static_cast<platform::HeadlessBackend*>(app.GetBackend());
  // None of these points lies inside Close or Min, and each point is pressed and then released.
  for (auto [x, y] : {std::pair{100, 200}, {700, 405}, {800, 430}, {60, 130}}) {
    backend->window()->Deliver(WM_LBUTTONDOWN, MK_LBUTTON, MakePointParam(x, y));
    backend->window()->Deliver(WM_LBUTTONUP, 0, MakePointParam(x, y));
  }
  // No move means each press was taken; no minimise and no close mean no button acted.
  EXPECT_EQ(backend->window()->moveCount(), 0);
  EXPECT_FALSE(backend->window()->minimized());
  EXPECT_FALSE(backend->window()->destroyed());
}

}  // namespace
