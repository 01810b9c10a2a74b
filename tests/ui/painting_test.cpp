// Pixels: images stretched over the bounds and cut to the repaint, dirty rectangles cleared, text.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/ui/ui_test_support.h"
#include "ui/gdiplus_component_root.h"

namespace {

using ui_test::AddAt;
using ui_test::Alpha;

constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr std::uint32_t kBlue = 0xFF0000FF;

class PaintingTest : public ::testing::Test {
 protected:
  PaintingTest() { root.SetBounds(0, 0, 1340, 800); }

  void Paint(const Rect& r) {
    root.AddDirtyRect(r);
    root.PaintDirtyRects(surface);
  }

  CGdiPlusComponentRoot root{"root"};
  platform::Graphics surface{1340, 800};
};

TEST_F(PaintingTest, ImageIsStretchedOverTheBoundsAndCutToTheRepaint) {
  // A 38 x 37 picture, red with a green last column, on the 37 x 38 close button.
  CGdiPlusComponent* button = AddAt(root, "Close", {1231, 167, 37, 38});
  button->SetImage(ui_test::MakeImage(38, 37, [](int x, int) { return x == 37 ? kGreen : kRed; }));
  platform::Graphics scratch(1340, 800);
  root.PaintDirtyRects(scratch);

  Paint({1231, 167, 10, 38});
  EXPECT_EQ(surface.PixelAt(1231, 167), kRed);
  EXPECT_EQ(surface.PixelAt(1240, 167 + 37), kRed);
  EXPECT_EQ(surface.PixelAt(1241, 167), 0u);  // outside the repaint

  Paint(root.GetBounds());
  EXPECT_EQ(surface.PixelAt(1231, 167), kRed);
  EXPECT_EQ(surface.PixelAt(1231, 167 + 37), kRed);
  // The whole picture is squeezed in: its green column shows at the right edge.
  EXPECT_GT((surface.PixelAt(1231 + 36, 180) >> 8) & 0xFF, 0xF0u);
  EXPECT_EQ(surface.PixelAt(1231 + 37, 180), 0u);
  EXPECT_EQ(surface.PixelAt(1231, 167 + 38), 0u);
}

TEST_F(PaintingTest, DirtyRectangleIsClearedToTransparentBeforeRepainting) {
  CGdiPlusComponent* panel = AddAt(root, "panel", {0, 0, 100, 100});
  panel->SetFillBackground(true, 0x80FF0000);  // half-transparent: a second blend would show
  Paint(root.GetBounds());
  const std::uint32_t once = surface.PixelAt(50, 50);
  EXPECT_EQ(Alpha(once), 0x80);

  // Overlapping entries each clear and repaint; the overlap is still blended once.
  root.AddDirtyRect({0, 0, 60, 60});
  root.AddDirtyRect({40, 40, 60, 60});
  root.PaintDirtyRects(surface);
  EXPECT_EQ(surface.PixelAt(50, 50), once);

  panel->SetVisible(false);
  root.PaintDirtyRects(surface);
  EXPECT_EQ(surface.PixelAt(0, 0), 0u);
  EXPECT_EQ(surface.PixelAt(99, 99), 0u);
}

TEST_F(PaintingTest, EmptyComponentDrawsNoImage) {
  CGdiPlusComponent* flat = AddAt(root, "flat", {10, 10, 0, 20});
  flat->SetImage(ui_test::SolidImage(4, 4, kBlue));
  CGdiPlusComponent* narrow = AddAt(root, "narrow", {30, 10, 20, 0});
  narrow->SetImage(ui_test::SolidImage(4, 4, kBlue));
  Paint(root.GetBounds());
  EXPECT_EQ(surface.PixelAt(10, 15), 0u);
  EXPECT_EQ(surface.PixelAt(35, 10), 0u);
}

TEST_F(PaintingTest, UndecodableImageDrawsNothing) {
  CGdiPlusComponent* c = AddAt(root, "c", {10, 10, 20, 20});
  const std::uint8_t junk[] = {1, 2, 3};
  c->SetImage(platform::Image::FromPng(junk));
  Paint(root.GetBounds());
  EXPECT_EQ(surface.PixelAt(15, 15), 0u);
}

// The box around the pixels that are not fully transparent inside r.
Rect InkBox(platform::Graphics& g, const Rect& r) {
  int left = r.x + r.width, top = r.y + r.height, right = r.x - 1, bottom = r.y - 1;
  for (int y = r.y; y < r.y + r.height; ++y) {
    for (int x = r.x; x < r.x + r.width; ++x) {
      if (Alpha(g.PixelAt(x, y)) == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  return {left, top, right - left + 1, bottom - top + 1};
}

TEST_F(PaintingTest, CentredTextLiesCentredInTheBounds) {
  const Rect bounds{627, 410, 495, 30};
  CGdiPlusComponent* label = AddAt(root, "text", bounds);
  label->SetTextColor(0xFFFFFFFF);
  label->SetFont("宋体", 16);
  label->SetText("资源更新中(50%)");
  Paint(root.GetBounds());

  const Rect ink = InkBox(surface, {0, 0, 1340, 800});
  ASSERT_GT(ink.width, 40);
  EXPECT_GE(ink.x, bounds.x);
  EXPECT_LE(ink.x + ink.width, bounds.x + bounds.width);
  EXPECT_NEAR(ink.x + ink.width / 2.0, bounds.x + bounds.width / 2.0, 2.0);
  EXPECT_NEAR(ink.y + ink.height / 2.0, bounds.y + bounds.height / 2.0, 4.0);
}

TEST_F(PaintingTest, TextStartsAtTheTopLeftWithoutCentring) {
  const Rect bounds{100, 100, 300, 60};
  CGdiPlusComponent* label = AddAt(root, "label", bounds);
  label->SetTextAlignment(0);
  label->SetText("left");
  Paint(root.GetBounds());
  const Rect ink = InkBox(surface, {0, 0, 1340, 800});
  EXPECT_LT(ink.x, bounds.x + 4);
  EXPECT_LT(ink.y, bounds.y + 6);
}

TEST_F(PaintingTest, RepaintingPartOfALabelLeavesItsOtherPixelsAsTheyWere) {
  const Rect bounds{100, 100, 200, 30};
  CGdiPlusComponent* label = AddAt(root, "label", bounds);
  label->SetText("Repainting part of me");
  Paint(root.GetBounds());
  std::vector<std::uint32_t> before;
  for (int x = bounds.x; x < bounds.x + bounds.width; ++x) {
    for (int y = bounds.y; y < bounds.y + bounds.height; ++y)
      before.push_back(surface.PixelAt(x, y));
  }

  // A neighbour's repaint that covers the left half: the text is laid out over the whole label
  // again, but drawing it twice over the right half would darken its smoothed edges.
  Paint({0, 0, 200, 800});
  std::vector<std::uint32_t> after;
  for (int x = bounds.x; x < bounds.x + bounds.width; ++x) {
    for (int y = bounds.y; y < bounds.y + bounds.height; ++y)
      after.push_back(surface.PixelAt(x, y));
  }
  EXPECT_EQ(before, after);
}

}  // namespace
