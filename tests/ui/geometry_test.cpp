// Rectangles, the image mapping of partial repaints, and cutting UTF-8 text.
#include <gtest/gtest.h>

#include "ui/image_mapping.h"
#include "ui/rect.h"

namespace {

TEST(IntersectBoundsTest, TouchingRectanglesIntersectAndApartOnesDoNot) {
  struct Case {
    Rect a, b;
    bool intersects;
    Rect expected;
  } cases[] = {
      {{0, 0, 10, 10}, {5, 5, 10, 10}, true, {5, 5, 5, 5}},
      {{0, 0, 10, 10}, {2, 2, 3, 3}, true, {2, 2, 3, 3}},
      {{0, 0, 10, 10}, {10, 0, 10, 10}, true, {10, 0, 0, 10}},  // touching side
      {{0, 0, 10, 10}, {10, 10, 5, 5}, true, {10, 10, 0, 0}},   // touching corner
      {{0, 0, 10, 10}, {11, 0, 10, 10}, false, {}},
      {{0, 0, 10, 10}, {0, -6, 10, 5}, false, {}},
      {{-20, -20, 30, 30}, {0, 0, 1340, 800}, true, {0, 0, 10, 10}},
  };
  for (const Case& c : cases) {
    Rect out{-1, -1, -1, -1};
    EXPECT_EQ(IntersectBounds(c.a, c.b, out), c.intersects);
    if (c.intersects) {
      EXPECT_EQ(out, c.expected);
    }
    Rect swapped;
    EXPECT_EQ(IntersectBounds(c.b, c.a, swapped), c.intersects);
  }
}

TEST(RectTest, EdgePointsLieInside) {
  const Rect r{1231, 167, 37, 38};
  EXPECT_TRUE(r.Contains(1231, 167));
  EXPECT_TRUE(r.Contains(1231 + 37, 167 + 38));
  EXPECT_FALSE(r.Contains(1231 + 38, 167));
  EXPECT_FALSE(r.Contains(1231, 166));
}

TEST(MapPartToImageTest, UsesTheWholeBoundsAndTruncatingUnsignedArithmetic) {
  struct Case {
    Rect bounds, part;
    std::uint32_t imageWidth, imageHeight;
    Rect source;
  } cases[] = {
      // A 38 x 37 picture squeezed into a 37 x 38 button.
      {{1231, 167, 37, 38}, {1231, 167, 37, 38}, 38, 37, {0, 0, 38, 37}},
      {{1231, 167, 37, 38}, {1231, 167, 10, 38}, 38, 37, {0, 0, 10, 37}},  // 10 x 38 / 37 = 10
      {{1231, 167, 37, 38}, {1241, 180, 27, 25}, 38, 37, {10, 12, 27, 24}},
      // The right half of a 462-pixel bar whose picture has 2 columns.
      {{643, 405, 462, 8}, {874, 405, 231, 8}, 2, 1, {1, 0, 1, 1}},
      // The products are 32-bit unsigned and wrap before dividing: 65000 x 70000 = 255032704 and
      // 70000 x 70000 = 605032704 (mod 2^32).
      {{0, 0, 70000, 1}, {65000, 0, 5000, 1}, 70000, 1, {3643, 0, 5000, 1}},
      {{0, 0, 70000, 1}, {0, 0, 70000, 1}, 70000, 1, {0, 0, 8643, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MapPartToImage(c.bounds, c.part, c.imageWidth, c.imageHeight), c.source);
  }
}

}  // namespace
