// The launcher window on a real X server.
#include <gtest/gtest.h>

#include "tests/e2e/launcher_home.h"
#include "tests/support/launcher_process.h"

namespace {

using namespace std::chrono_literals;
using testing_support::ChildProcess;

TEST(LauncherWindow, AppearsCentredAndEscapeEndsItWithZero) {
  e2e::LauncherHome home;
  e2e::LauncherHome::MarkClientCurrent(home.installDir());
  const auto launcher = home.PlaceLauncher(home.installDir());
  ChildProcess process(launcher.string(), {}, home.Environment(), home.installDir());

  const auto window = testing_support::WaitForWindow("Launcher", 20s, process.pid());
  ASSERT_TRUE(window) << process.Stderr();
  const auto geometry = testing_support::GetWindowGeometry(*window);
  ASSERT_TRUE(geometry);
  // Xvfb's screen is 1920x1080 and, without a panel, all of it is work area.
  EXPECT_EQ(geometry->width, 1340);
  EXPECT_EQ(geometry->height, 800);
  EXPECT_EQ(geometry->x, (1920 - 1340) / 2);
  EXPECT_EQ(geometry->y, (1080 - 800) / 2);

  testing_support::Xdotool({"windowfocus", "--sync", *window});
  testing_support::Xdotool({"keydown", "--window", *window, "Escape"});
  EXPECT_FALSE(process.WaitExit(500ms)) << "a key-down alone must not end the launcher";
  testing_support::Xdotool({"keyup", "--window", *window, "Escape"});
  EXPECT_EQ(process.WaitExit(10s), 0) << process.Stderr();
}

TEST(LauncherWindow, ClosingTheWindowEndsWithZero) {
  e2e::LauncherHome home;
  e2e::LauncherHome::MarkClientCurrent(home.installDir());
  const auto launcher = home.PlaceLauncher(home.installDir());
  ChildProcess process(launcher.string(), {}, home.Environment(), home.installDir());
  const auto window = testing_support::WaitForWindow("Launcher", 20s, process.pid());
  ASSERT_TRUE(window) << process.Stderr();
  testing_support::RunCommand({X_CLOSE_WINDOW_PATH, *window});
  EXPECT_EQ(process.WaitExit(10s), 0) << process.Stderr();
}

}  // namespace
