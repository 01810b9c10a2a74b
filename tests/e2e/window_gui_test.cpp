// The launcher window on a real X server.
#include <gtest/gtest.h>

#include <signal.h>

#include "tests/e2e/launcher_home.h"
#include "tests/e2e/screen_pixels.h"
#include "tests/support/launcher_process.h"

namespace {

using namespace std::chrono_literals;
using testing_support::ChildProcess;

// An installed launcher whose client is current: it opens its window and waits for the player.
class LauncherWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    e2e::LauncherHome::MarkClientCurrent(home.installDir());
    const auto launcher = home.PlaceLauncher(home.installDir());
    process = std::make_unique<ChildProcess>(launcher.string(), std::vector<std::string>{},
                                             home.Environment(), home.installDir());
    // Generous: a machine busy with other builds can take long to show the first window.
    const auto id = testing_support::WaitForWindow("Launcher", 60s, process->pid());
    ASSERT_TRUE(id) << process->Stderr();
    window = *id;
  }

  e2e::LauncherHome home;
  std::unique_ptr<ChildProcess> process;
  std::string window;
};

TEST_F(LauncherWindow, AppearsCentredAndEscapeEndsItWithZero) {
  const auto geometry = testing_support::GetWindowGeometry(window);
  ASSERT_TRUE(geometry);
  // Xvfb's screen is 1920x1080 and, without a panel, all of it is work area.
  EXPECT_EQ(geometry->width, 1340);
  EXPECT_EQ(geometry->height, 800);
  EXPECT_EQ(geometry->x, (1920 - 1340) / 2);
  EXPECT_EQ(geometry->y, (1080 - 800) / 2);

  testing_support::Xdotool({"windowfocus", "--sync", window});
  testing_support::Xdotool({"keydown", "--window", window, "Escape"});
  EXPECT_FALSE(process->WaitExit(500ms)) << "a key-down alone must not end the launcher";
  testing_support::Xdotool({"keyup", "--window", window, "Escape"});
  EXPECT_EQ(process->WaitExit(10s), 0) << process->Stderr();
}

TEST_F(LauncherWindow, ClosingTheWindowEndsWithZero) {
  testing_support::RunCommand({X_CLOSE_WINDOW_PATH, window});
  EXPECT_EQ(process->WaitExit(10s), 0) << process->Stderr();
}

// What X reports under the pointer at a screen point: the launcher, or what lies below it.
std::string WindowUnderPointer(int x, int y) {
  testing_support::Xdotool({"mousemove", std::to_string(x), std::to_string(y)});
  const std::string out = testing_support::RunCommand({"xdotool", "getmouselocation", "--shell"});
  const auto at = out.find("WINDOW=");
  return at == std::string::npos ? "" : out.substr(at + 7, out.find('\n', at) - at - 7);
}

TEST_F(LauncherWindow, ShowsThePaintedPictureAndLetsThePointerThroughItsTransparentMargins) {
  const auto g = testing_support::GetWindowGeometry(window);
  ASSERT_TRUE(g);
  ASSERT_TRUE(
      testing_support::WaitUntil([&] { return e2e::ArtworkDifference(g->x, g->y).empty(); }, 10s))
      << e2e::ArtworkDifference(g->x, g->y);

  const std::string onPanel = WindowUnderPointer(g->x + 200, g->y + 150);
  const std::string inMargin = WindowUnderPointer(g->x + 10, g->y + 10);
  EXPECT_FALSE(onPanel.empty());
  EXPECT_NE(onPanel, inMargin) << "a fully transparent pixel must not take the pointer";
}

TEST_F(LauncherWindow, ASecondStartInItsFolderBringsItForwardAndEndsWithZero) {
  const auto g = testing_support::GetWindowGeometry(window);
  ASSERT_TRUE(g);
  const auto panelShows = [&] { return e2e::ArtworkDifference(g->x, g->y).empty(); };
  ASSERT_TRUE(testing_support::WaitUntil(panelShows, 10s)) << e2e::ArtworkDifference(g->x, g->y);
  // Another program's window over the launcher's panel.
  ChildProcess cover(
      "/usr/bin/xmessage",
      {"-geometry", "600x400+" + std::to_string(g->x) + "+" + std::to_string(g->y), "cover"},
      home.Environment(), home.home());
  ASSERT_TRUE(testing_support::WaitUntil([&] { return !panelShows(); }, 10s));
  const auto coverId = testing_support::WaitForWindow("xmessage", 10s);
  ASSERT_TRUE(coverId);
  testing_support::Xdotool({"windowfocus", "--sync", *coverId});

  ChildProcess second((home.installDir() / "Launcher").string(), {}, home.Environment(),
                      home.installDir());
  // No box waits for the player: the second launcher ends at once.
  EXPECT_EQ(second.WaitExit(10s), 0) << second.Stderr();
  EXPECT_TRUE(testing_support::WaitUntil(panelShows, 10s));
  EXPECT_EQ(testing_support::RunCommand({"xdotool", "getwindowfocus"}), window + "\n");
  EXPECT_FALSE(process->WaitExit(0ms));
}

TEST_F(LauncherWindow, ALauncherThatCrashedLeavesItsFolderToTheNext) {
  kill(process->pid(), SIGKILL);
  ASSERT_EQ(process->WaitExit(10s), -SIGKILL);
  ChildProcess next((home.installDir() / "Launcher").string(), {}, home.Environment(),
                    home.installDir());
  EXPECT_TRUE(testing_support::WaitForWindow("Launcher", 60s, next.pid())) << next.Stderr();
}

}  // namespace
