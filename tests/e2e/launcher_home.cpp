/*
 * Each test gets a throwaway home under a temporary folder, and the launcher environment points
 * HOME and the XDG data and config folders into it, so a launcher run reads and writes only inside
 * it. The constructor makes the desktop folder up front. PlaceLauncher and MarkClientCurrent then
 * stage a launcher binary and a config.ini in whatever folder a test picks. ExpectLogsKeepOut
 * walks the whole home after the run and checks each launcher.log it finds.
 */
#include "tests/e2e/launcher_home.h"

#include <gtest/gtest.h>

#include "res/resources.h"

namespace e2e {

LauncherHome::LauncherHome() {
  // Made at construction so the desktop exists before any launcher starts.
  std::filesystem::create_directories(desktop());
}

std::map<std::string, std::string> LauncherHome::Environment() const {
  return {{"HOME", home().string()},
          {"XDG_DATA_HOME", dataHome().string()},
          {"XDG_CONFIG_HOME", (home() / ".config").string()},
          // No desktop session bus: nothing of the desktop outlives the test.
          {"DBUS_SESSION_BUS_ADDRESS", "disabled:"},
          {"NO_AT_BRIDGE", "1"}};
}

std::filesystem::path LauncherHome::PlaceLauncher(const std::filesystem::path& folder,
                                                  const std::string& name,
                                                  const std::filesystem::path& built) const {
  std::filesystem::create_directories(folder);
  const std::filesystem::path target = folder / name;
  // Without overwrite_existing, copy_file throws when the target exists, so placing into the same
  // folder twice would fail.
  std::filesystem::copy_file(built, target, std::filesystem::copy_options::overwrite_existing);
  return target;
}

void LauncherHome::MarkClientCurrent(const std::filesystem::path& folder) {
  // Writes the version compiled into the resources, replacing whatever config.ini the folder had.
  testing_support::WriteFile(folder / "config.ini", "[Launcher]\nDownloadedVersion=" +
                                                        res::LoadString(res::kVersion) + "\n");
}

void LauncherHome::ExpectLogsKeepOut(const std::vector<std::string>& secrets) const {
  int logs = 0;
  namespace fs = std::filesystem;
  // With the error_code overloads, an unreadable folder ends the walk instead of throwing.
  std::error_code error;
  // Links are not followed: a Wine prefix links its drive Z: to the root folder.
  for (auto it = fs::recursive_directory_iterator(home(), error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    const fs::directory_entry& item = *it;
    // Matched by file name at any depth, so a launcher placed outside installDir is checked too.
    if (item.path().filename() != "launcher.log") continue;
    ++logs;
    const std::string log = testing_support::ReadFile(item.path());
    for (const std::string& secret : secrets) {
      EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in " << item.path() << ":\n"
                                                     << log;
    }
  }
  // A run that wrote no log at all fails here rather than passing with nothing checked.
  EXPECT_GT(logs, 0) << "no launcher.log under " << home();
}

}  // namespace e2e
