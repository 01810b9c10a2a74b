/*
 * Draws into in-memory Graphics surfaces and checks their pixels. It covers PNGs built by the test
 * encoder, stretching of a source rectangle, alpha blending, clipping of Clear and FillRectangle,
 * and text alignment, wrapping, colour and font fallback. Pixels read as 32-bit values with alpha
 * in the top byte and colour premultiplied by it. For example, clearing with 0x80FF0000 reads back
 * 0x80800000. InkBounds and SamePixels compare results without depending on exact glyph shapes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "tests/support/png_encoder.h"

namespace {

using platform::Graphics;
using platform::Image;
using platform::PixelRect;

using testing_support::EncodePng;

// The bounding box of the pixels that are not fully transparent; width 0 when there are none.
PixelRect InkBounds(Graphics& g, const PixelRect& area) {
  // Starts with an inverted box, left past the right edge and right before the left edge, so the
  // first inked pixel sets all four sides.
  int left = area.x + area.width, top = area.y + area.height, right = area.x - 1,
      bottom = area.y - 1;
  for (int y = area.y; y < area.y + area.height; ++y) {
    for (int x = area.x; x < area.x + area.width; ++x) {
      // Alpha is the top byte, and any nonzero alpha counts as ink.
      if ((g.PixelAt(x, y) >> 24) == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  // No ink leaves right < left, and a zeroed rectangle with width 0 is returned.
  if (right < left) return {};
  // Edges are inclusive: ink from x 10 to 49 gives width 40.
  return {left, top, right - left + 1, bottom - top + 1};
}

// Walks a's size only, so b must be at least as large.
bool SamePixels(Graphics& a, Graphics& b) {
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      if (a.PixelAt(x, y) != b.PixelAt(x, y)) return false;
    }
  }
  return true;
}

TEST(ImageTest, UndecodableBytesGiveAnImageThatDrawsNothing) {
  std::vector<std::uint8_t> valid = EncodePng(2, 2, std::vector<std::uint32_t>(4, 0xFFFF0000));
  ASSERT_TRUE(Image::FromPng(valid)->Ok());
  // A valid PNG cut short after 40 bytes.
  const std::vector<std::uint8_t> truncated(valid.begin(), valid.begin() + 40);
  const std::vector<std::uint8_t> text = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
  for (const std::vector<std::uint8_t>& bytes : {std::vector<std::uint8_t>{}, truncated, text}) {
    std::unique_ptr<Image> image = Image::FromPng(bytes);
    // Bad input still yields an Image object, never null. The object reports !Ok and a size of 0 ×
    // 0.
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->Ok());
    EXPECT_EQ(image->Width(), 0u);
    EXPECT_EQ(image->Height(), 0u);
    Graphics g(8, 8);
    // Drawing it fails and leaves the surface fully transparent.
    EXPECT_FALSE(g.DrawImage(*image, {0, 0, 8, 8}, {0, 0, 2, 2}));
    EXPECT_EQ(InkBounds(g, {0, 0, 8, 8}).width, 0);
  }
}

TEST(GraphicsTest, SourceRectangleIsStretchedWithoutBleeding) {
  // Four opaque columns; the middle two are drawn, stretched tenfold, so each fills half of dst.
  std::unique_ptr<Image> image =
      Image::FromPng(EncodePng(4, 1, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}));
  ASSERT_TRUE(image->Ok());
  EXPECT_EQ(image->Width(), 4u);
  EXPECT_EQ(image->Height(), 1u);
  Graphics g(60, 40);
  // Source {1, 0, 2, 1} is columns 1 and 2. Stretched to 40 pixels, each column spans 20, with
  // centres near x 20 and x 40, so colours are pure outside that span.
  ASSERT_TRUE(g.DrawImage(*image, {10, 10, 40, 20}, {1, 0, 2, 1}));
  EXPECT_EQ(g.PixelAt(10, 10), 0xFF00FF00u);  // no red from the left neighbour
  EXPECT_EQ(g.PixelAt(10, 29), 0xFF00FF00u);
  EXPECT_EQ(g.PixelAt(19, 20), 0xFF00FF00u);  // the filter blends only between the two centres
  EXPECT_EQ(g.PixelAt(40, 20), 0xFF0000FFu);
  EXPECT_EQ(g.PixelAt(49, 29), 0xFF0000FFu);  // no white from the right neighbour
  EXPECT_EQ(InkBounds(g, {0, 0, 60, 40}), (PixelRect{10, 10, 40, 20}));
}

TEST(GraphicsTest, TranslucentImageBlendsOverWhatIsThere) {
  std::unique_ptr<Image> image = Image::FromPng(EncodePng(1, 1, {0x80FFFFFF}));
  Graphics g(4, 4);
  g.Clear(0xFF000000);
  ASSERT_TRUE(g.DrawImage(*image, {0, 0, 2, 2}, {0, 0, 1, 1}));
  // Opaque white at alpha 0x80 over opaque black gives 0x80 in each channel, and the result stays
  // fully opaque.
  EXPECT_EQ(g.PixelAt(0, 0), 0xFF808080u);
  EXPECT_EQ(g.PixelAt(3, 3), 0xFF000000u);
}

TEST(GraphicsTest, ClearAndFillStayInsideTheClip) {
  Graphics g(20, 20);
  // A new surface clips to its full size and starts as all zeros, which is transparent black.
  EXPECT_EQ(g.GetClipBounds(), (PixelRect{0, 0, 20, 20}));
  EXPECT_EQ(g.PixelAt(5, 5), 0u);
  g.Clear(0xFF102030);
  g.SetClip({5, 5, 10, 10});
  EXPECT_EQ(g.GetClipBounds(), (PixelRect{5, 5, 10, 10}));
  g.Clear(0x80FF0000);  // replaces, premultiplied, alpha kept
  EXPECT_EQ(g.PixelAt(5, 5), 0x80800000u);
  EXPECT_EQ(g.PixelAt(14, 14), 0x80800000u);
  EXPECT_EQ(g.PixelAt(4, 5), 0xFF102030u);
  EXPECT_EQ(g.PixelAt(15, 14), 0xFF102030u);
  g.Clear(0);
  EXPECT_EQ(g.PixelAt(10, 10), 0u);
  // The fill is clipped as well: it covers only 5 to 14, so (2, 2) keeps the first clear's colour.
  g.FillRectangle(0xFF00FF00, {0, 0, 20, 20});
  EXPECT_EQ(g.PixelAt(10, 10), 0xFF00FF00u);
  EXPECT_EQ(g.PixelAt(2, 2), 0xFF102030u);

  g.SetClip({15, -5, 10, 10});  // reaches past the surface: only the part on it counts
  // {15, -5, 10, 10} meets the 20 × 20 surface in x 15 to 19 and y 0 to 4.
  EXPECT_EQ(g.GetClipBounds(), (PixelRect{15, 0, 5, 5}));
  g.SetClip({0, 0, 20, 20});
  g.Clear(0);
  EXPECT_EQ(InkBounds(g, {0, 0, 20, 20}).width, 0);
}

TEST(GraphicsTest, TextIsAlignedAndClippedToItsRectangle) {
  const PixelRect box{100, 40, 300, 60};
  Graphics centred(500, 140);
  ASSERT_TRUE(centred.DrawString("Tarnwick", 100, 40, 300, 60, "DejaVu Sans", 20,
                                 platform::kAlignCenter | platform::kLineAlignCenter, 0xFFFFFFFF));
  const PixelRect ink = InkBounds(centred, {0, 0, 500, 140});
  ASSERT_GT(ink.width, 40);
  // The ink's centre must lie within 2 px of the box centre x 250 and within 4 px of its centre y
  // 70.
  EXPECT_NEAR(ink.x + ink.width / 2.0, box.x + box.width / 2.0, 2.0);
  EXPECT_NEAR(ink.y + ink.height / 2.0, box.y + box.height / 2.0, 4.0);

  Graphics nearEdge(500, 140);
  // Alignment 0 places the text at the box's left and top. Its width must match the centred run
  // within 1 px, so only the position changed.
  ASSERT_TRUE(nearEdge.DrawString("Tarnwick", 100, 40, 300, 60, "DejaVu Sans", 20, 0, 0xFFFFFFFF));
  const PixelRect leftTop = InkBounds(nearEdge, {0, 0, 500, 140});
  EXPECT_LE(leftTop.x - box.x, 3);
  EXPECT_LE(leftTop.y - box.y, 8);
  EXPECT_NEAR(leftTop.width, ink.width, 1);

  // Too much text for the rectangle: it wraps to several lines, and nothing lands outside.
  Graphics wrapped(500, 140);
  ASSERT_TRUE(wrapped.DrawString("one two three four five six seven eight nine ten eleven twelve",
                                 100, 40, 120, 30, "DejaVu Sans", 16, platform::kLineAlignCenter,
                                 0xFFFFFFFF));
  const PixelRect all = InkBounds(wrapped, {0, 0, 500, 140});
  EXPECT_GE(all.x, 100);
  EXPECT_GE(all.y, 40);
  EXPECT_LE(all.x + all.width, 220);
  EXPECT_LE(all.y + all.height, 70);
  // A height of exactly 30 means the ink touches both y 40 and y 69. The vertically centred block
  // of lines is taller than the box and is cut on both sides.
  EXPECT_EQ(all.height, 30);  // lines above and below are cut at the rectangle's edges
}

TEST(GraphicsTest, TextWithUnusableGeometryIsRefusedAndDrawingGoesOn) {
  Graphics g(40, 40);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A NaN position, a zero font size and a zero width are each refused without drawing anything.
  EXPECT_FALSE(g.DrawString("x", nan, 0, 40, 40, "DejaVu Sans", 12, 5, 0xFFFFFFFF));
  EXPECT_FALSE(g.DrawString("x", 0, 0, 40, 40, "DejaVu Sans", 0, 5, 0xFFFFFFFF));
  EXPECT_FALSE(g.DrawString("x", 0, 0, 0, 40, "DejaVu Sans", 12, 5, 0xFFFFFFFF));
  EXPECT_EQ(InkBounds(g, {0, 0, 40, 40}).width, 0);
  // The same surface still fills normally after the refusals.
  g.FillRectangle(0xFF0000FF, {0, 0, 40, 40});
  EXPECT_EQ(g.PixelAt(20, 20), 0xFF0000FFu);
}

TEST(GraphicsTest, TextHasTheBrushColourAndAnUnknownFamilyFallsBack) {
  Graphics g(200, 40);
  // The brush is red at alpha 0x80, and an unknown family must still draw.
  ASSERT_TRUE(g.DrawString("Tarnwick", 0, 0, 200, 40, "No Such Family 1234", 20, 5, 0x80FF0000));
  bool sawSolid = false;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 200; ++x) {
      const std::uint32_t p = g.PixelAt(x, y);
      EXPECT_EQ(p & 0xFFFF, 0u);     // no green, no blue
      EXPECT_LE(p >> 24, 0x80u);     // never more opaque than the brush
      sawSolid |= p == 0x80800000u;  // glyph interiors carry the brush exactly
    }
  }
  EXPECT_TRUE(sawSolid);
}

TEST(GraphicsTest, SongtiChineseTextDrawsWithAnInstalledCjkFont) {
  // "宋体" is not installed here; its Chinese must come out in the CJK font the project installs,
  // not as boxes of hex digits.
  const std::string text = "资源更新中(50%)";
  Graphics songti(495, 30);
  ASSERT_TRUE(songti.DrawString(text, 0, 0, 495, 30, "宋体", 16, 5, 0xFFFFFFFF));
  const PixelRect ink = InkBounds(songti, {0, 0, 495, 30});
  // The ink must be wide and tall enough to be real glyphs for the whole string.
  EXPECT_GT(ink.width, 60);
  EXPECT_GT(ink.height, 10);
  Graphics cjk(495, 30);
  ASSERT_TRUE(
      cjk.DrawString("资源更新中", 0, 0, 495, 30, "WenQuanYi Micro Hei", 16, 5, 0xFFFFFFFF));
  Graphics songtiHan(495, 30);
  ASSERT_TRUE(songtiHan.DrawString("资源更新中", 0, 0, 495, 30, "宋体", 16, 5, 0xFFFFFFFF));
  // Identical pixels show that the requested family resolved to the same installed font as the
  // explicit CJK family.
  EXPECT_TRUE(SamePixels(songtiHan, cjk));
}

}  // namespace
