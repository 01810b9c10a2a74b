// The button: hand cursor and the state picture drawn over the base image.
#include <gtest/gtest.h>

#include "platform/headless/headless_backend.h"
#include "tests/ui/ui_test_support.h"
#include "ui/gdiplus_button.h"
#include "ui/gdiplus_component_root.h"

namespace {

using ui_test::AddAt;

constexpr std::uint32_t kBase = 0xFF808080;
constexpr std::uint32_t kNormal = 0xFF0000FF;
constexpr std::uint32_t kHover = 0xFF00FF00;
constexpr std::uint32_t kPressed = 0xFFFF0000;
constexpr std::uint32_t kDisabled = 0xFF000000;
constexpr Rect kButton{1231, 167, 37, 38};

class ButtonTest : public ::testing::Test {
 protected:
  // The root covers the whole 1340 x 800 window and gets the headless window so that cursor
  // changes reach it, where the tests read them back; every button sits on one full-size panel
  // named logo_panel.
  ButtonTest() {
    root.SetBounds(0, 0, 1340, 800);
    root.SetMouseTransparent(true);
    root.SetWindow(&window);
    panel = AddAt(root, "logo_panel", {0, 0, 1340, 800});
  }

  // The colour at the button's centre after a repaint.
  std::uint32_t Shown() {
    // Only the dirty rectangles are repainted, so the sampled pixel (1249, 186), the centre of
    // kButton, shows what the latest change left there.
    root.PaintDirtyRects(surface);
    return surface.PixelAt(kButton.x + 18, kButton.y + 19);
  }
  // MakePointParam packs x and y into the LPARAM that the root reads mouse positions from.
  bool Send(std::uint32_t message, WPARAM keys, std::int32_t x, std::int32_t y) {
    return root.HandleWindowMessage(message, keys, MakePointParam(x, y));
  }

  platform::HeadlessWindow window{"Launcher", 1340, 800, {}};
  CGdiPlusComponentRoot root{"root"};
  CGdiPlusComponent* panel = nullptr;
  platform::Graphics surface{1340, 800};
};

TEST_F(ButtonTest, ShowsTheHandCursorWhilePointedAt) {
  AddAt<CGdiPlusButton>(*panel, "Close", kButton);
  // (1240, 180) lies inside kButton, which spans x 1231 to 1268 and y 167 to 205; (600, 300) and x
  // 600 lie outside it.
  Send(WM_MOUSEMOVE, 0, 1240, 180);
  // The cursor is chosen on WM_SETCURSOR from the component the last WM_MOUSEMOVE found under the
  // pointer.
  root.HandleWindowMessage(WM_SETCURSOR, 0, 0);
  EXPECT_EQ(window.cursor(), platform::Cursor::Hand);

  Send(WM_MOUSEMOVE, 0, 600, 300);  // the plain background
  root.HandleWindowMessage(WM_SETCURSOR, 0, 0);
  EXPECT_EQ(window.cursor(), platform::Cursor::Arrow);
}

TEST_F(ButtonTest, StatePictureFollowsPointerAndPresses) {
  auto* button = AddAt<CGdiPlusButton>(*panel, "Close", kButton);
  button->SetImage(ui_test::SolidImage(38, 37, kBase));
  EXPECT_EQ(Shown(), kBase);  // no state pictures: the base image alone

  // The state pictures are 38 x 37, like the base, and are stretched over the 37 x 38 button; one
  // solid colour each tells the states apart at the sampled pixel.
  button->SetStateImages(ui_test::SolidImage(38, 37, kNormal), ui_test::SolidImage(38, 37, kHover),
                         ui_test::SolidImage(38, 37, kPressed),
                         ui_test::SolidImage(38, 37, kDisabled));
  struct Step {
    std::uint32_t message;
    WPARAM keys;
    std::int32_t x;
    std::uint32_t shown;
  } steps[] = {
      {WM_MOUSEMOVE, 0, 600, kNormal},
      {WM_MOUSEMOVE, 0, 1240, kHover},
      {WM_LBUTTONDOWN, MK_LBUTTON, 1240, kPressed},
      {WM_MOUSEMOVE, MK_LBUTTON, 600, kNormal},    // left with the button held
      {WM_MOUSEMOVE, MK_LBUTTON, 1240, kPressed},  // back: still focused, so pressed again
      {WM_LBUTTONUP, 0, 1240, kHover},
      {WM_MOUSEMOVE, 0, 600, kNormal},
  };
  // Every step is sent at y 180, inside the button's height, so only x decides whether the pointer
  // is over it.
  for (const Step& s : steps) {
    Send(s.message, s.keys, s.x, 180);
    EXPECT_EQ(Shown(), s.shown) << std::hex << s.message << " at " << std::dec << s.x;
  }
}

TEST_F(ButtonTest, DisabledButtonShowsItsDisabledPicture) {
  // Pointing at and pressing a disabled button still shows its disabled picture; a 1 x 1 picture
  // fills the whole button once stretched.
  auto* button = AddAt<ui_test::Disabled<CGdiPlusButton>>(*panel, "Close", kButton);
  button->SetStateImages(ui_test::SolidImage(1, 1, kNormal), ui_test::SolidImage(1, 1, kHover),
                         ui_test::SolidImage(1, 1, kPressed), ui_test::SolidImage(1, 1, kDisabled));
  Send(WM_MOUSEMOVE, 0, 1240, 180);
  Send(WM_LBUTTONDOWN, MK_LBUTTON, 1240, 180);
  EXPECT_EQ(Shown(), kDisabled);
}

TEST_F(ButtonTest, StatePicturesFromMissingResourcesLeaveTheBaseImage) {
  auto* button = AddAt<CGdiPlusButton>(*panel, "Close", kButton);
  button->SetImage(ui_test::SolidImage(38, 37, kBase));
  // Negative resource numbers load no pictures, so the state layer is left without them and the
  // base image shows alone.
  button->SetStateImages(-5, -6, -7, -8, "PNG");
  Send(WM_MOUSEMOVE, 0, 1240, 180);
  EXPECT_EQ(Shown(), kBase);
}

}  // namespace
