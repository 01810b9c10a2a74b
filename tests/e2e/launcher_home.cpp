#include "tests/e2e/launcher_home.h"

#include "res/resources.h"

namespace e2e {

LauncherHome::LauncherHome() {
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
                                                  const std::string& name) const {
  std::filesystem::create_directories(folder);
  const std::filesystem::path target = folder / name;
  std::filesystem::copy_file(LAUNCHER_BINARY_DIR "/Launcher", target,
                             std::filesystem::copy_options::overwrite_existing);
  return target;
}

void LauncherHome::MarkClientCurrent(const std::filesystem::path& folder) {
  testing_support::WriteFile(folder / "config.ini", "[Launcher]\nDownloadedVersion=" +
                                                        res::LoadString(res::kVersion) + "\n");
}

}  // namespace e2e
