/*
 * Support for running the Windows launcher under Wine. SetUp skips the test when the built
 * Launcher.exe or Wine is missing. It then picks the prefix's user profile and deletes the install
 * folder and desktop shortcut left by earlier runs. Place copies a build into a folder, Run starts
 * that folder's Launcher.exe through Wine with the prefix's variables and a Chinese locale, and
 * Start chains the two. Log and the folder helpers depend on profile_, so they only work after
 * SetUp has filled it.
 */
#include "tests/e2e/wine_launcher.h"

#include "platform/posix/wine.h"
#include "tests/support/temp_dir.h"
#include "tests/support/windows_tools.h"

namespace e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::ChildProcess;

void WineLauncher::SetUp() {
  REQUIRE_WINDOWS_TOOL(!std::string(WINDOWS_LAUNCHER_PATH).empty(),
                       "the Windows build's Launcher.exe (LAUNCHER_WINDOWS_LAUNCHER)");
  REQUIRE_WINDOWS_TOOL(platform::FindWine(), "Wine");
  // Keeps the last entry under users that is not Public, so with several users the choice follows
  // directory order.
  for (const auto& user : fs::directory_iterator(prefix() / "drive_c/users")) {
    if (user.path().filename() != "Public") profile_ = user.path();
  }
  ASSERT_FALSE(profile_.empty()) << "no user profile in " << prefix();
  // Neither call fails on a missing path, so a fresh prefix with no install folder or shortcut
  // passes.
  fs::remove_all(installDir());
  fs::remove(desktop() / "Tarnwick.lnk");
}

std::string WineLauncher::Log() const {
  return testing_support::ReadFile(installDir() / "launcher.log");
}

void WineLauncher::Place(const fs::path& folder, const fs::path& built) {
  fs::create_directories(folder);
  fs::copy_file(built, folder / "Launcher.exe", fs::copy_options::overwrite_existing);
}

std::unique_ptr<ChildProcess> WineLauncher::Run(const fs::path& folder,
                                                const std::vector<std::string>& args) {
  auto env = wine_.Variables();
  env["LANG"] = "zh_CN.UTF-8";
  std::vector<std::string> argv = {"Launcher.exe"};
  argv.insert(argv.end(), args.begin(), args.end());
  return std::make_unique<ChildProcess>(*platform::FindWine(), argv, env, folder);
}

std::unique_ptr<ChildProcess> WineLauncher::Start(const fs::path& folder, const fs::path& built) {
  Place(folder, built);
  return Run(folder);
}

void WineLauncher::PressEscape(const std::string& window, ChildProcess& process) {
  testing_support::Xdotool({"mousemove", "--window", window, "660", "715", "click", "1"});
  testing_support::Xdotool({"key", "--window", window, "Escape"});
  // Waits up to 20 s, and the child's stderr is printed only when the exit code is not 0.
  EXPECT_EQ(process.WaitExit(20s), 0) << process.Stderr();
}

}  // namespace e2e
