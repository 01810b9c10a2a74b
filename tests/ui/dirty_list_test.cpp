// The root's dirty list: no entry inside another, overlapping ones kept, emptied by painting.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ui/gdiplus_component_root.h"

namespace {

using ::testing::ElementsAreArray;

// AddDirtyRect reports whether the rectangle joined the list; one that covers earlier entries
// joins and drops them, while rectangles without pixels, of zero or negative size, never join.
TEST(DirtyListTest, KeepsNoRectangleInsideAnother) {
  struct Case {
    const char* name;
    std::vector<Rect> added;
    std::vector<bool> appended;
    std::vector<Rect> list;
  } cases[] = {
      {"covered one dropped", {{0, 0, 10, 10}, {2, 2, 3, 3}}, {true, false}, {{0, 0, 10, 10}}},
      {"covering one prunes", {{2, 2, 3, 3}, {0, 0, 10, 10}}, {true, true}, {{0, 0, 10, 10}}},
      {"same twice", {{0, 0, 10, 10}, {0, 0, 10, 10}}, {true, false}, {{0, 0, 10, 10}}},
      {"overlapping both stay",
       {{0, 0, 10, 10}, {5, 5, 10, 10}},
       {true, true},
       {{0, 0, 10, 10}, {5, 5, 10, 10}}},
      {"touching both stay",
       {{0, 0, 10, 10}, {10, 0, 10, 10}},
       {true, true},
       {{0, 0, 10, 10}, {10, 0, 10, 10}}},
      {"one prunes several, order kept",
       {{0, 0, 5, 5}, {50, 50, 5, 5}, {20, 20, 5, 5}, {0, 0, 30, 30}},
       {true, true, true, true},
       {{50, 50, 5, 5}, {0, 0, 30, 30}}},
      {"no pixels, nothing to repaint", {{0, 0, 0, 10}, {0, 0, 10, -1}}, {false, false}, {}},
  };
  // Each case gets a fresh root, so the lists do not carry over.
  for (const Case& c : cases) {
    CGdiPlusComponentRoot root("root");
    std::vector<bool> appended;
    for (const Rect& r : c.added) appended.push_back(root.AddDirtyRect(r));
    EXPECT_EQ(appended, c.appended) << c.name;
    EXPECT_THAT(root.DirtyRects(), ElementsAreArray(c.list)) << c.name;
    EXPECT_EQ(root.HasDirtyRects(), !c.list.empty()) << c.name;
  }
}

TEST(DirtyListTest, PaintingEmptiesTheListUntilTheNextChange) {
  CGdiPlusComponentRoot root("root");
  // Setting the bounds dirties the root before any paint.
  root.SetBounds(0, 0, 20, 20);
  platform::Graphics surface(20, 20);
  ASSERT_TRUE(root.HasDirtyRects());
  root.PaintDirtyRects(surface);
  EXPECT_FALSE(root.HasDirtyRects());
  // Painting an empty list leaves it empty; only a later change, such as new text, adds an entry.
  root.PaintDirtyRects(surface);
  EXPECT_FALSE(root.HasDirtyRects());
  root.SetText("changed");
  EXPECT_TRUE(root.HasDirtyRects());
}

}  // namespace
