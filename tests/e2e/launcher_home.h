// A throwaway home for one launcher run: XDG folders, a desktop, and the launcher placed where the
// test wants it.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace e2e {

class LauncherHome {
 public:
  LauncherHome();

  const std::filesystem::path& home() const { return dir_.path(); }
  std::filesystem::path dataHome() const { return dir_ / ".local/share"; }
  // The per-user folder the launcher installs itself into.
  std::filesystem::path installDir() const { return dataHome() / "zodozazura_varlow"; }
  std::filesystem::path desktop() const { return dir_ / "Desktop"; }
  // The environment a launcher of this home runs with.
  std::map<std::string, std::string> Environment() const;
  // Copies the built launcher into the folder, as `name`, and returns its path.
  std::filesystem::path PlaceLauncher(const std::filesystem::path& folder,
                                      const std::string& name = "Launcher",
                                      const std::filesystem::path& built = LAUNCHER_BINARY_DIR
                                      "/Launcher") const;
  // Marks the client of a folder as current, so that no download runs.
  static void MarkClientCurrent(const std::filesystem::path& folder);
  // For the end of a test that signed in: a launcher of this home logged, and none of its logs,
  // wherever it ran from, holds any of the secrets (the sign-in result is a credential).
  void ExpectLogsKeepOut(const std::vector<std::string>& secrets) const;

 private:
  testing_support::TempDir dir_;
};

}  // namespace e2e
