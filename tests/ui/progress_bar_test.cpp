// The progress bar: fill width, track and fill pixels, ignored values.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/ui/ui_test_support.h"
#include "ui/gdiplus_component_root.h"
#include "ui/gdiplus_progress_bar.h"

namespace {

using ui_test::AddAt;

constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr std::uint32_t kBlue = 0xFF0000FF;
// 462 wide and 8 tall; every fill width below derives from the 462, e.g. half of it is 231.
constexpr Rect kBar{643, 405, 462, 8};

class ProgressBarTest : public ::testing::Test {
 protected:
  ProgressBarTest() {
    root.SetBounds(0, 0, 1340, 800);
    bar = AddAt<CGdiPlusProgressBar>(root, "progress", kBar);
    bar->SetImage(ui_test::SolidImage(462, 8, kBlue));  // the track
    // A fill picture of two columns: squeezing it into the filled part would show green.
    bar->SetProgressImage(ui_test::MakeImage(2, 1, [](int x, int) { return x ? kGreen : kRed; }));
    // Painting consumes the pending dirty rects, so each test starts with none queued and a
    // surface already showing the bar.
    root.PaintDirtyRects(surface);
  }

  // Only the marked rect is redrawn; tests pass the whole root bounds when they want the complete
  // bar.
  void Repaint(const Rect& r) {
    root.AddDirtyRect(r);
    root.PaintDirtyRects(surface);
  }

  CGdiPlusComponentRoot root{"root"};
  CGdiPlusProgressBar* bar = nullptr;
  platform::Graphics surface{1340, 800};
};

// The fill is value * 462 / maximum, truncated: 1 of 100 gives 4.62, so 4; 999 of 1000 gives
// 461.538, so 461 rather than the full 462.
TEST_F(ProgressBarTest, FillWidthIsValueTimesWidthOverMaximumTruncated) {
  struct Case {
    std::int32_t maximum, value, fill;
  } cases[] = {
      {100, 100, 462}, {100, 50, 231}, {100, 1, 4}, {100, 0, 0}, {1000, 999, 461},
  };
  for (const Case& c : cases) {
    bar->SetMaximum(c.maximum);
    bar->SetValue(c.value);
    EXPECT_EQ(bar->FillWidth(), c.fill) << c.value << " of " << c.maximum;
  }
}

// With no maximum set, 50 fills 231 columns, as a maximum of 100 would; columns 0 to 230 show the
// red left half of the fill picture stretched over the whole bar, and from 231 on the blue track
// shows.
TEST_F(ProgressBarTest, HalfFullBarShowsTheLeftOfItsFillThenTrack) {
  bar->SetValue(50);
  Repaint(root.GetBounds());
  EXPECT_EQ(surface.PixelAt(kBar.x, kBar.y), kRed);
  EXPECT_EQ(surface.PixelAt(kBar.x + 200, kBar.y + 7), kRed);  // cut, not squeezed
  EXPECT_EQ(surface.PixelAt(kBar.x + 230, kBar.y + 4), kRed);
  EXPECT_EQ(surface.PixelAt(kBar.x + 231, kBar.y + 4), kBlue);
  EXPECT_EQ(surface.PixelAt(kBar.x + 461, kBar.y + 4), kBlue);

  // Only the right half repainted: track there, no fill anywhere.
  platform::Graphics fresh(1340, 800);
  root.AddDirtyRect({kBar.x + 231, kBar.y, 231, kBar.height});
  root.PaintDirtyRects(fresh);
  EXPECT_EQ(fresh.PixelAt(kBar.x + 231, kBar.y + 4), kBlue);
  EXPECT_EQ(fresh.PixelAt(kBar.x + 461, kBar.y + 4), kBlue);
  EXPECT_EQ(fresh.PixelAt(kBar.x + 230, kBar.y + 4), 0u);
}

// At 100 the fill covers all 462 columns, so the picture's green right column reaches the far end.
TEST_F(ProgressBarTest, FullBarShowsTheWholeFillPicture) {
  bar->SetValue(100);
  Repaint(root.GetBounds());
  EXPECT_EQ(surface.PixelAt(kBar.x, kBar.y), kRed);
  EXPECT_EQ(surface.PixelAt(kBar.x + 461, kBar.y + 4), kGreen);
}

// 101 lies above the maximum of 100, -1 below zero, and 40 equals the current value; none changes
// the value or queues a rect, while 41 queues exactly the bar's bounds.
TEST_F(ProgressBarTest, OutOfRangeOrUnchangedValuesAreIgnoredWithoutRepaint) {
  bar->SetValue(40);
  root.PaintDirtyRects(surface);
  for (std::int32_t value : {101, -1, 40}) {
    bar->SetValue(value);
    EXPECT_EQ(bar->GetValue(), 40) << value;
    EXPECT_FALSE(root.HasDirtyRects()) << value;
  }
  bar->SetValue(41);
  EXPECT_THAT(root.DirtyRects(), ::testing::ElementsAre(kBar));
}

// 100 of 50 would give 924 columns, yet drawing stops at the bar's edge: column 461 is green and
// column 462, outside the bar, stays untouched.
TEST_F(ProgressBarTest, LoweredMaximumKeepsTheValueAndShowsTheBarFull) {
  bar->SetValue(100);
  bar->SetMaximum(50);
  EXPECT_EQ(bar->GetValue(), 100);
  Repaint(root.GetBounds());
  EXPECT_EQ(surface.PixelAt(kBar.x + 461, kBar.y + 4), kGreen);
  EXPECT_EQ(surface.PixelAt(kBar.x + 462, kBar.y + 4), 0u);
}

// A maximum of zero or below yields a zero width instead of a division, so the blue track shows
// even at the leftmost column.
TEST_F(ProgressBarTest, MaximumOfZeroOrLessDrawsNoFill) {
  bar->SetValue(30);
  for (std::int32_t maximum : {0, -10}) {
    bar->SetMaximum(maximum);
    Repaint(root.GetBounds());
    EXPECT_EQ(bar->FillWidth(), 0);
    EXPECT_EQ(surface.PixelAt(kBar.x, kBar.y), kBlue) << maximum;
  }
}

// Without a fill picture only the track is drawn, even for a full bar.
TEST_F(ProgressBarTest, MissingFillPictureLeavesTheTrack) {
  bar->SetProgressImage(nullptr);
  bar->SetValue(100);
  Repaint(root.GetBounds());
  EXPECT_EQ(surface.PixelAt(kBar.x, kBar.y), kBlue);
}

}  // namespace
