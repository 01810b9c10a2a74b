// Signed releases with the Windows edition under Wine: the feed launcher of the Windows build,
// which has the Linux one's keys and feed address, against nginx serving what an operator
// publishes. The sign-in page cannot render under Wine here, so these runs go as far as the
// launcher's window and the installed release; the game start after a sign-in is the Linux tests'.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/ini_file.h"
#include "tests/e2e/launcher_site.h"
#include "tests/e2e/release_publishing.h"
#include "tests/e2e/wine_launcher.h"
#include "tests/support/launcher_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/windows_tools.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using e2e::kFeedVersion;
using e2e::LauncherSite;
using e2e::Publish;
using testing_support::ReadFile;
using testing_support::WaitUntil;
using testing_support::WriteFile;

// The arguments of a running process, as Wine's loader left them: the Windows program's path, then
// the arguments split from its command line.
std::vector<std::string> ProcessArguments(const std::string& pid) {
  const std::string bytes = ReadFile(fs::path("/proc") / pid / "cmdline");
  std::vector<std::string> args;
  for (std::size_t start = 0, end; (end = bytes.find('\0', start)) != std::string::npos;
       start = end + 1) {
    if (end > start) args.push_back(bytes.substr(start, end - start));
  }
  return args;
}

class WindowsSignedRelease : public e2e::WineLauncher {
 protected:
  void SetUp() override {
    e2e::WineLauncher::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    REQUIRE_WINDOWS_TOOL(fs::exists(WINDOWS_FEED_LAUNCHER_PATH),
                         "the Windows build's LauncherFeed.exe, beside its Launcher.exe");
  }

  fs::path launcher() const { return installDir() / "Launcher.exe"; }
  std::string Recorded(const char* key) const {
    return platform::ReadIniString((installDir() / "config.ini").string(), "Launcher", key, "");
  }
  bool Installed() const { return Recorded("DownloadedVersion") == kFeedVersion; }
  bool Logged(const std::string& text) const { return Log().find(text) != std::string::npos; }
  // Closes the window as the system closes it, which needs no keyboard focus (a key sent to a
  // window that does not have it yet may go nowhere under Wine), and expects the end with 0.
  static void Close(const std::string& window, testing_support::ChildProcess& process) {
    testing_support::RunCommand({X_CLOSE_WINDOW_PATH, window});
    EXPECT_EQ(process.WaitExit(20s), 0) << process.Stderr();
  }

  // A site whose package carries the Windows test game.
  static LauncherSite::Options WindowsGame() {
    LauncherSite::Options options;
    options.game = WIN_ARGV_DUMP_PATH;
    return options;
  }
};

TEST_F(WindowsSignedRelease, TheLauncherReplacesItselfOnceAndTheNewOneCarriesOn) {
  const LauncherSite site(WindowsGame());
  const fs::path next = e2e::ReleaseLauncher(site, WINDOWS_FEED_LAUNCHER_PATH);
  Publish(site, 7, site.Package(), {"windows=" + next.string()});
  Place(installDir(), WINDOWS_FEED_LAUNCHER_PATH);
  auto first = Run(installDir(), {"--channel", "x y"});
  // The running launcher sets itself aside, starts the new one in its place and ends.
  EXPECT_EQ(first->WaitExit(60s), 0) << first->Stderr() << Log();
  EXPECT_TRUE(ReadFile(launcher()) == ReadFile(next)) << "not the release's launcher";

  // The new one shows its window and installs the release, with the same arguments.
  const auto window = testing_support::WaitForWindow("Launcher", 60s);
  ASSERT_TRUE(window) << Log();
  std::string pid = testing_support::RunCommand({"xdotool", "getwindowpid", *window});
  pid = pid.substr(0, pid.find('\n'));
  const std::vector<std::string> args = ProcessArguments(pid);
  ASSERT_EQ(args.size(), 3u) << pid;
  EXPECT_TRUE(args[0].ends_with(R"(\zodozazura_varlow\Launcher.exe)")) << args[0];
  EXPECT_EQ(args[1], "--channel");
  EXPECT_EQ(args[2], "x y");
  EXPECT_TRUE(WaitUntil([&] { return Installed(); }, 60s)) << Log();
  EXPECT_TRUE(ReadFile(installDir() / "mqtdr/game.exe") == ReadFile(WIN_ARGV_DUMP_PATH));
  EXPECT_TRUE(Logged("launcher update: replaced by the release's launcher, which is started"))
      << Log();
  EXPECT_TRUE(Logged("launcher update: this launcher has just replaced the last one")) << Log();
  // Not a child of the test's: its end shows in /proc.
  testing_support::RunCommand({X_CLOSE_WINDOW_PATH, *window});
  ASSERT_TRUE(WaitUntil([&] { return ProcessArguments(pid).empty(); }, 20s));

  // The set-aside launcher is gone at the latest once a launcher starts after its end (the new one
  // may have found it still running), and the new one, being the release's, stays.
  auto again = Run(installDir());
  EXPECT_TRUE(WaitUntil([&] { return !fs::exists(installDir() / "Launcher.exe.old"); }, 60s));
  const auto shown = testing_support::WaitForWindow("Launcher", 60s);
  ASSERT_TRUE(shown) << Log();
  Close(*shown, *again);
  EXPECT_TRUE(ReadFile(launcher()) == ReadFile(next)) << "not the release's launcher";
  const std::string log = Log();
  EXPECT_EQ(log.find("launcher update: replaced"), log.rfind("launcher update: replaced")) << log;
}

TEST_F(WindowsSignedRelease, AReleaseInstallsVerifiedAndATamperedLauncherIsLeftOut) {
  const LauncherSite site(WindowsGame());
  const fs::path next = e2e::ReleaseLauncher(site, WINDOWS_FEED_LAUNCHER_PATH);
  Publish(site, 7, site.Package(), {"windows=" + next.string()});
  // One byte changed, the size kept: only the digest tells.
  std::string tampered = ReadFile(next);
  tampered.back() ^= 1;
  WriteFile(next, tampered);
  auto process = Start(installDir(), WINDOWS_FEED_LAUNCHER_PATH);
  ASSERT_TRUE(WaitUntil([&] { return Installed(); }, 60s)) << Log();
  EXPECT_EQ(Recorded("FeedSerial"), "7");
  EXPECT_TRUE(Logged("release: feed serial 7, version 1.4.0, verified")) << Log();
  EXPECT_TRUE(Logged("is not the release's launcher (size or SHA-256)")) << Log();
  EXPECT_TRUE(ReadFile(installDir() / "mqtdr/game.exe") == ReadFile(WIN_ARGV_DUMP_PATH));
  const auto window = testing_support::WaitForWindow("Launcher", 30s);
  ASSERT_TRUE(window) << Log();
  Close(*window, *process);
  EXPECT_TRUE(ReadFile(launcher()) == ReadFile(WINDOWS_FEED_LAUNCHER_PATH)) << "replaced";
}

TEST_F(WindowsSignedRelease, AFeedChangedAfterSigningShowsTheBoxAndInstallsNothing) {
  const LauncherSite site(WindowsGame());
  Publish(site, 7, site.Package());
  WriteFile(e2e::Feed(site), ReadFile(e2e::Feed(site)) + " ");
  auto process = Start(installDir(), WINDOWS_FEED_LAUNCHER_PATH);
  const auto box = testing_support::WaitForWindow("error", 60s);
  ASSERT_TRUE(box) << Log();
  EXPECT_TRUE(Logged("error box: 更新文件校验失败，请稍后重试")) << Log();
  EXPECT_TRUE(Logged("the feed's signature does not match")) << Log();
  Close(*box, *process);
  EXPECT_FALSE(fs::exists(installDir() / "mqtdr"));
  EXPECT_EQ(Recorded("DownloadedVersion"), "");
}

}  // namespace
