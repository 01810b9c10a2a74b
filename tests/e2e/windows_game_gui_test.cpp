// A Windows game client: the launcher starts it through a real Wine, and tells the player when
// there is no Wine.
#include <gtest/gtest.h>

#include "platform/posix/wine.h"
#include "tests/e2e/launcher_home.h"
#include "tests/e2e/launcher_site.h"
#include "tests/support/argv_dump_report.h"
#include "tests/support/launcher_process.h"
#include "tests/support/windows_tools.h"
#include "tests/support/wine_environment.h"

namespace {

using namespace std::chrono_literals;
using e2e::LauncherHome;
using e2e::LauncherSite;
using testing_support::ChildProcess;
using testing_support::WaitUntil;
using testing_support::WindowsPath;

// The sign-in result as the page hands it over: quoting, backslashes, a shell's command
// substitution and non-ASCII text, written as a JavaScript string.
constexpr const char* kAwkwardSignIn =
    R"js('"two words" say\\"hi\\" "$(touch pwned)" C:\\games\\ "back\\\\" 登录令牌 "Grüße 你好"')js";
// The arguments the Windows rules give for it.
const std::vector<std::string> kAwkwardArguments = {"two words",    R"(say"hi")", "$(touch pwned)",
                                                    R"(C:\games\)", R"(back\)",   "登录令牌",
                                                    "Grüße 你好"};

class WindowsGame : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_WINDOWS_TOOL(!std::string(WIN_ARGV_DUMP_PATH).empty(),
                         "mingw-w64 (x86_64-w64-mingw32-g++-posix) to build the Windows game");
  }
  void TearDown() override {
    if (signedIn_) home.ExpectLogsKeepOut({"two words", "登录令牌", "ticket-42"});
  }

  // The launcher, placed in its per-user folder, started from a working folder of its own; it
  // installs the client with the Windows game.
  std::unique_ptr<ChildProcess> StartLauncher(std::map<std::string, std::string> env) {
    const auto launcher = home.PlaceLauncher(home.installDir());
    std::filesystem::create_directories(workingFolder);
    env.merge(home.Environment());
    env["WIN_ARGV_DUMP_OUTPUT"] = WindowsPath(report());
    return std::make_unique<ChildProcess>(launcher.string(), std::vector<std::string>{}, env,
                                          workingFolder);
  }
  // Signs in on the launcher's page once it shows.
  void SignIn(pid_t launcher) {
    signedIn_ = true;
    const auto id = testing_support::WaitForWindow("Launcher", 30s, launcher);
    ASSERT_TRUE(id);
    const auto window = testing_support::GetWindowGeometry(*id);
    ASSERT_TRUE(window);
    ASSERT_TRUE(LauncherSite::SignIn(*window)) << "the page never showed";
  }
  std::filesystem::path report() const { return home.home() / "game-started"; }

  LauncherHome home;
  const std::filesystem::path workingFolder = home.home() / "游戏 folder";

 private:
  bool signedIn_ = false;
};

TEST_F(WindowsGame, StartsThroughWineWithTheArgumentsItWouldGetOnWindows) {
  REQUIRE_WINDOWS_TOOL(platform::FindWine(), "Wine");
  // The prefix the launcher picks by itself, inside its per-user folder.
  const testing_support::WineEnvironment wine(home.installDir() / "wine");
  LauncherSite::Options options;
  options.game = WIN_ARGV_DUMP_PATH;
  options.appLoginArguments = kAwkwardSignIn;
  LauncherSite site(options);
  auto env = wine.Variables();
  env["WINEPREFIX"] = "";
  env["WINEDEBUG"] = "";
  // Wine reads the arguments in the locale's character set, as players' desktops have it.
  env["LC_ALL"] = "C.UTF-8";
  const auto launcher = StartLauncher(env);
  SignIn(launcher->pid());

  // The launcher does not wait for Wine, which takes seconds to set up a new prefix.
  EXPECT_EQ(launcher->WaitExit(30s), 0) << launcher->Stderr();
  const auto game = testing_support::WaitForWindowsArgvDump(report(), 120s);
  ASSERT_TRUE(game) << "the Windows game did not start";
  const std::string program = WindowsPath(home.installDir() / "mqtdr/game.exe");
  std::vector<std::string> expected{program};
  expected.insert(expected.end(), kAwkwardArguments.begin(), kAwkwardArguments.end());
  EXPECT_EQ(game->argv, expected) << game->commandLine;
  EXPECT_EQ(game->workingFolder, WindowsPath(workingFolder));
  EXPECT_TRUE(std::filesystem::exists(home.installDir() / "wine/drive_c/windows"))
      << "the prefix is not in the launcher's folder";
  EXPECT_FALSE(std::filesystem::exists(workingFolder / "pwned"));
  EXPECT_FALSE(std::filesystem::exists(home.installDir() / "pwned"));
}

TEST_F(WindowsGame, WithoutWineThePlayerIsToldAndTheLauncherEnds) {
  LauncherSite::Options options;
  options.game = WIN_ARGV_DUMP_PATH;
  LauncherSite site(options);
  const auto launcher = StartLauncher({{"WINE", (home.home() / "no-wine").string()}});
  SignIn(launcher->pid());

  const auto box = testing_support::WaitForWindow("error", 30s, launcher->pid());
  ASSERT_TRUE(box) << launcher->Stderr();
  EXPECT_FALSE(launcher->WaitExit(500ms)) << "the launcher must wait for the player's OK";
  const auto geometry = testing_support::GetWindowGeometry(*box);
  ASSERT_TRUE(geometry);
  // The dialog's only button, OK, spans its bottom edge.
  testing_support::Xdotool({"mousemove", std::to_string(geometry->x + geometry->width / 2),
                            std::to_string(geometry->y + geometry->height - 15), "click", "1"});
  EXPECT_EQ(launcher->WaitExit(10s), 0) << launcher->Stderr();
  EXPECT_FALSE(std::filesystem::exists(report()));
}

}  // namespace
