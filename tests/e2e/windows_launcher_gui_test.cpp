// The Windows edition, Launcher.exe, under Wine and the X server: its window, relocation into the
// per-user folder of the Windows profile, the shell link on the desktop, an update from nginx and
// the error box of a failed download. The sign-in page cannot render here (Wine has no HTML engine
// on this machine), but its browser control is made and held over the page's rectangle, showing
// its loading colour; the bridge and the control's events are tested directly in the Windows unit
// tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/posix/wine.h"
#include "res/resources.h"
#include "tests/e2e/launcher_site.h"
#include "tests/e2e/screen_pixels.h"
#include "tests/e2e/wine_launcher.h"
#include "tests/support/launcher_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wine_environment.h"
#include "webview/sign_in_error_page.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::ChildProcess;
using testing_support::ReadFile;

class WindowsLauncher : public e2e::WineLauncher {
 protected:
  // The shortcut's target, working folder and description, read back through IShellLinkW.
  std::vector<std::string> ReadShellLink(const fs::path& link) const {
    std::vector<std::string> argv = {"env"};
    for (const auto& [name, value] : wine_.Variables()) argv.push_back(name + "=" + value);
    argv.insert(argv.end(),
                {*platform::FindWine(), READ_SHELL_LINK_PATH, testing_support::WindowsPath(link)});
    std::istringstream out(testing_support::RunCommand(argv));
    std::vector<std::string> lines;
    for (std::string line; std::getline(out, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }

  void MarkClientCurrent() const {
    testing_support::WriteFile(
        installDir() / "config.ini",
        "[Launcher]\nDownloadedVersion=" + res::LoadString(res::kVersion) + "\n");
  }

  testing_support::TempDir scratch_;
};

TEST_F(WindowsLauncher, AppearsCentredWithThePageInFrontAndEscapeOrCloseEndItWithZero) {
  MarkClientCurrent();
  enum class End { kEscape, kCloseMessage, kCloseButton };
  for (const End end : {End::kEscape, End::kCloseMessage, End::kCloseButton}) {
    auto process = Start(installDir());
    const auto window = testing_support::WaitForWindow("Launcher", 60s);
    ASSERT_TRUE(window) << process->Stderr() << Log();
    const auto geometry = testing_support::GetWindowGeometry(*window);
    ASSERT_TRUE(geometry);
    EXPECT_EQ(geometry->width, 1340);
    EXPECT_EQ(geometry->height, 800);
    EXPECT_EQ(geometry->x, (1920 - 1340) / 2);
    EXPECT_EQ(geometry->y, (1080 - 800) / 2);
    // The browser control's pop-up covers the progress bar at (800, 408) with its loading colour.
    EXPECT_TRUE(testing_support::WaitUntil(
        [&] { return e2e::ScreenPixel(geometry->x + 800, geometry->y + 408) == kPageWellColour; },
        10s))
        << std::hex << e2e::ScreenPixel(geometry->x + 800, geometry->y + 408);
    switch (end) {
      case End::kEscape:
        PressEscape(*window, *process);
        break;
      case End::kCloseMessage:
        testing_support::RunCommand({X_CLOSE_WINDOW_PATH, *window});
        EXPECT_EQ(process->WaitExit(20s), 0) << process->Stderr();
        break;
      case End::kCloseButton:
        testing_support::Xdotool({"mousemove", "--window", *window, "1249", "186", "click", "1"});
        EXPECT_EQ(process->WaitExit(20s), 0) << process->Stderr();
        break;
    }
  }
}

TEST_F(WindowsLauncher, RelocatesIntoLocalAppDataRelaunchesAndLinksTheDesktopToTheCopy) {
  MarkClientCurrent();
  auto first = Start(scratch_ / "Downloads");
  // The first launcher copies itself, starts the copy and ends.
  EXPECT_EQ(first->WaitExit(60s), 0) << first->Stderr();
  EXPECT_EQ(ReadFile(installDir() / "Launcher.exe"), ReadFile(WINDOWS_LAUNCHER_PATH));
  const auto window = testing_support::WaitForWindow("Launcher", 60s);
  ASSERT_TRUE(window) << Log();
  EXPECT_NE(Log().find("relocation: running from the per-user folder"), std::string::npos) << Log();

  const std::vector<std::string> link = ReadShellLink(desktop() / "Tarnwick.lnk");
  ASSERT_EQ(link.size(), 4u);
  EXPECT_TRUE(link[0].ends_with(R"(\AppData\Local\zodozazura_varlow\Launcher.exe)")) << link[0];
  EXPECT_EQ(link[1] + "\\Launcher.exe", link[0]);
  EXPECT_EQ(link[2], "Tarnwick");
  EXPECT_EQ(link[3], "2") << "the large and the small icon";
  testing_support::Xdotool({"key", "--window", *window, "Escape"});
}

TEST_F(WindowsLauncher, UpdatesTheClientFromTheServer) {
  e2e::LauncherSite::Options options;
  options.game = WIN_ARGV_DUMP_PATH;
  e2e::LauncherSite site(options);
  auto process = Start(installDir());
  ASSERT_TRUE(testing_support::WaitUntil(
      [&] { return ReadFile(installDir() / "config.ini").find("0.0.2") != std::string::npos; },
      60s))
      << Log();
  EXPECT_EQ(ReadFile(installDir() / "mqtdr/game.exe"), ReadFile(WIN_ARGV_DUMP_PATH));
  EXPECT_EQ(ReadFile(installDir() / "mqtdr/data/readme.txt"), "Tarnwick test client\n");
  EXPECT_FALSE(fs::exists(installDir() / "download.zip"));
  const auto window = testing_support::WaitForWindow("Launcher", 30s);
  ASSERT_TRUE(window);
  PressEscape(*window, *process);
}

TEST_F(WindowsLauncher, AFailedDownloadShowsItsErrorBoxAndEndsWithZero) {
  // Nothing serves the package's address.
  auto process = Start(installDir());
  const auto box = testing_support::WaitForWindow("error", 60s);
  ASSERT_TRUE(box) << Log();
  EXPECT_NE(Log().find("error box: 下载失败,请稍后重试"), std::string::npos) << Log();
  testing_support::Xdotool({"key", "--window", *box, "Return"});
  EXPECT_EQ(process->WaitExit(20s), 0) << process->Stderr();
}

}  // namespace
