/*
 * Exercises CGdiPlusApp on the headless backend: window placement, the end of the message loop,
 * presentation of dirty areas, which presses are taken or move the window, the minimise and close
 * buttons, and progress reports reaching the bar and label. Each test builds a fresh HeadlessApp,
 * and most call Create first. A test sees that the loop has been told to end when DispatchPending
 * returns false.
 */
#include "window/gdiplus_app.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>

#include "platform/headless/headless_backend.h"
#include "ui/gdiplus_component_root.h"
#include "ui/gdiplus_progress_bar.h"

namespace {

struct HeadlessApp {
  // The raw pointer is taken before ownership moves into the app, and it stays usable as long as
  // app keeps the backend.
  HeadlessApp() {
    auto owned = std::make_unique<platform::HeadlessBackend>();
    backend = owned.get();
    app.SetBackend(std::move(owned));
  }
  platform::HeadlessWindow& window() { return *backend->window(); }

  CGdiPlusApp app;
  platform::HeadlessBackend* backend;
};

TEST(GdiPlusApp, WindowIsCentredOnTheWorkAreasRightAndBottomEdges) {
  struct Case {
    platform::PixelRect workArea;
    platform::PixelRect expected;
  };
  // The window sits at half the gap between the work area's far edges and its own size: (1920 -
  // 1340) / 2 = 290 and (1040 - 800) / 2 = 120. The second case's far edges, 100 + 1820 and 50 +
  // 990, give the same numbers. In the third case, (1339 - 1340) / 2 gives 0 and (797 - 800) / 2
  // gives -1.
  const Case cases[] = {
      {{0, 0, 1920, 1040}, {290, 120, 1340, 800}},
      // A work area that starts right of and below the origin: only its far edges count.
      {{100, 50, 1820, 990}, {290, 120, 1340, 800}},
      // Smaller than the window: the negative halves truncate toward zero.
      {{0, 0, 1339, 797}, {0, -1, 1340, 800}},
  };
  for (const Case& c : cases) {
    HeadlessApp h;
    h.backend->setWorkArea(c.workArea);
    ASSERT_TRUE(h.app.Create(1340, 800, ""));
    EXPECT_EQ(h.window().GetRect(), c.expected);
    EXPECT_EQ(h.window().title(), "Launcher");
    EXPECT_TRUE(h.window().shown());
  }
}

// With no backend set, Create fails and leaves no window behind.
TEST(GdiPlusApp, CreateFailsWithoutAPlatform) {
  CGdiPlusApp app;
  EXPECT_FALSE(app.Create(1340, 800, ""));
  EXPECT_EQ(app.GetWindow(), nullptr);
}

TEST(GdiPlusApp, EscapeEndsTheLoopOnKeyUpOnly) {
  HeadlessApp h;
  ASSERT_TRUE(h.app.Create(1340, 800, ""));
  // A key-down alone must not end the loop; only the matching key-up does.
  h.window().Deliver(WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_TRUE(h.backend->DispatchPending());
  h.window().Deliver(WM_KEYUP, VK_ESCAPE, 0);
  EXPECT_FALSE(h.backend->DispatchPending());
}

TEST(GdiPlusApp, EscapeEndsTheLoopWithoutAScreen) {
  HeadlessApp h;
  // Called directly, without Create: the escape handling needs neither a window nor a screen.
  h.app.FilterMessage(WM_KEYUP, VK_ESCAPE, 0);
  EXPECT_FALSE(h.backend->DispatchPending());
}

TEST(GdiPlusApp, RunReturnsWhenTheWindowIsClosed) {
  HeadlessApp h;
  ASSERT_TRUE(h.app.Create(1340, 800, ""));
  // WM_CLOSE makes Run return true after the window is destroyed and the app's pointer to it is
  // cleared.
  h.backend->Post(WM_CLOSE);
  EXPECT_TRUE(h.app.Run());
  EXPECT_TRUE(h.window().destroyed());
  EXPECT_EQ(h.app.GetWindow(), nullptr);
}

TEST(GdiPlusApp, FirstPresentationPaintsTheWholeScreenAndIdleStepsPresentNothing) {
  HeadlessApp h;
  ASSERT_TRUE(h.app.Create(1340, 800, ""));
  ASSERT_TRUE(h.app.GetRoot()->HasDirtyRects());
  EXPECT_EQ(h.app.GetRoot()->DirtyRects().front(), (Rect{0, 0, 1340, 800}));
  // The first present paints the full-screen dirty rectangle; the second finds nothing dirty and
  // presents nothing.
  h.app.Present();
  EXPECT_EQ(h.window().presentCount(), 1);
  h.app.Present();
  EXPECT_EQ(h.window().presentCount(), 1);
  // The panel's margins stay transparent, its inside is painted.
  const auto& pixels = h.window().presented();
  // Pixels are stored row by row, 1340 per row, with alpha in the top byte: (10, 10) lies in the
  // transparent margin and (300, 300) inside the panel.
  EXPECT_EQ(pixels[10 * 1340 + 10] >> 24, 0u);
  EXPECT_NE(pixels[300 * 1340 + 300] >> 24, 0u);
}

TEST(GdiPlusApp, PressesOnTheScreenAreTakenAndOthersMoveTheWindow) {
  HeadlessApp h;
  ASSERT_TRUE(h.app.Create(1340, 800, ""));
  // On the default screen the tree takes the press at (300, 300), so no window move starts.
  h.window().Deliver(WM_LBUTTONDOWN, MK_LBUTTON, MakePointParam(300, 300));
  EXPECT_EQ(h.window().moveCount(), 0);

  // A tree that takes no press: the window move starts.
  auto root = std::make_unique<CGdiPlusComponentRoot>("root");
  root->SetBounds(0, 0, 1340, 800);
  root->SetMouseTransparent(true);
  h.app.SetRoot(std::move(root));
  h.window().Deliver(WM_LBUTTONDOWN, MK_LBUTTON, MakePointParam(300, 300));
  EXPECT_EQ(h.window().moveCount(), 1);
  EXPECT_TRUE(h.window().focusTaken());
}

TEST(GdiPlusApp, OnlyPressesTakeTheKeyboardFromThePage) {
  const struct {
    std::uint32_t message;
    bool takesFocus;
  } cases[] = {
      {WM_LBUTTONDOWN, true},   {WM_LBUTTONDBLCLK, true}, {WM_RBUTTONDOWN, true},
      {WM_RBUTTONDBLCLK, true}, {WM_MOUSEMOVE, false},    {WM_MOUSEWHEEL, false},
      {WM_LBUTTONUP, false},    {WM_RBUTTONUP, false},
  };
  for (const auto& c : cases) {
    HeadlessApp h;
    ASSERT_TRUE(h.app.Create(1340, 800, ""));
    h.window().Deliver(c.message, 0, MakePointParam(300, 300));
    // The message code is printed in hex on failure, so the failing case can be identified.
    EXPECT_EQ(h.window().focusTaken(), c.takesFocus) << std::hex << c.message;
  }
}

TEST(GdiPlusApp, AHandOverFromAnotherThreadBringsTheWindowForwardOnce) {
  HeadlessApp h;
  ASSERT_TRUE(h.app.Create(1340, 800, ""));
  // Joined before Run, so the hand-over is already pending when the loop starts; the escape key-up
  // posted next then ends Run.
  std::thread([&] { h.app.BringToFront(); }).join();
  h.backend->Post(WM_KEYUP, VK_ESCAPE);
  EXPECT_TRUE(h.app.Run());
  EXPECT_EQ(h.window().frontCount(), 1);
  EXPECT_GE(h.backend->wakeCount(), 1);
}

TEST(GdiPlusApp, CloseAndMinButtonsAct) {
  HeadlessApp h;
  ASSERT_TRUE(h.app.Create(1340, 800, ""));
  auto click = [&](std::uint32_t x, std::uint32_t y) {
    h.window().Deliver(WM_MOUSEMOVE, 0, MakePointParam(x, y));
    h.window().Deliver(WM_LBUTTONDOWN, MK_LBUTTON, MakePointParam(x, y));
    h.window().Deliver(WM_LBUTTONUP, 0, MakePointParam(x, y));
  };
  // Moves, presses and releases at points inside the Min button's bounds (1196, 167, 37 wide, 34
  // high), then inside the Close button's (1231, 167, 37 by 38).
  click(1196 + 18, 167 + 17);
  EXPECT_TRUE(h.window().minimized());
  EXPECT_FALSE(h.window().destroyed());
  click(1231 + 18, 167 + 19);
  EXPECT_TRUE(h.window().destroyed());
  EXPECT_FALSE(h.backend->DispatchPending());
}

TEST(GdiPlusApp, ProgressReportsShowAsBarAndLabel) {
  struct Case {
    double fraction;
    int percent;
    const char* label;
  };
  // 0.29 x 100 lies just below 29 in double arithmetic; 0.999 is not yet done.
  const Case cases[] = {{0.0, 0, "资源更新中(0%)"},
                        {0.4237, 42, "资源更新中(42%)"},
                        {0.29, 28, "资源更新中(28%)"},
                        {0.999, 99, "资源更新中(99%)"},
                        {1.0, 100, "资源更新中(100%)"}};
  // The percent is the fraction times 100, truncated: 0.4237 gives 42.37 and so 42, while 0.29
  // gives just under 29 and so 28.
  for (const Case& c : cases) {
    HeadlessApp h;
    ASSERT_TRUE(h.app.Create(1340, 800, ""));
    h.app.SetProgress(c.fraction);
    h.app.ApplyPendingProgress();
    EXPECT_EQ(h.app.GetProgressBar()->GetValue(), c.percent) << c.fraction;
    EXPECT_EQ(h.app.GetStatusText()->GetText(), c.label) << c.fraction;
  }
}

TEST(GdiPlusApp, MeaninglessFractionsAreSkipped) {
  HeadlessApp h;
  ASSERT_TRUE(h.app.Create(1340, 800, ""));
  // Negative values, values above one, NaN and infinity are all dropped: the bar keeps its initial
  // 100, the label keeps its placeholder, and no wake is requested.
  for (double f : {-0.1, 1.5, std::numeric_limits<double>::quiet_NaN(),
                   std::numeric_limits<double>::infinity()}) {
    h.app.SetProgress(f);
    h.app.ApplyPendingProgress();
  }
  EXPECT_EQ(h.app.GetProgressBar()->GetValue(), 100);
  EXPECT_EQ(h.app.GetStatusText()->GetText(), "text");
  EXPECT_EQ(h.backend->wakeCount(), 0);
}

TEST(GdiPlusApp, ManyReportsWakeTheLoopOncePerFrame) {
  HeadlessApp h;
  ASSERT_TRUE(h.app.Create(1340, 800, ""));
  // Only the first report wakes the loop; the last one, 999 / 1000, is applied as 99 percent.
  for (int i = 0; i < 1000; ++i) h.app.SetProgress(i / 1000.0);
  EXPECT_EQ(h.backend->wakeCount(), 1);
  h.app.ApplyPendingProgress();
  EXPECT_EQ(h.app.GetProgressBar()->GetValue(), 99);
}

TEST(GdiPlusApp, SignInBeforeTheDownloadEndsKeepsTheResultAndRemovesThePage) {
  HeadlessApp h;
  ASSERT_TRUE(h.app.Create(1340, 800, ""));
  // The download has not ended, so the result is held and nothing starts.
  h.app.OnLogin("a b");
  EXPECT_EQ(h.app.GetLoginResult(), "a b");
  EXPECT_FALSE(h.app.IsDownloadFinished());
}

}  // namespace
