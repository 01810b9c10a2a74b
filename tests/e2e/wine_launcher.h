// The Windows edition's launcher under Wine and the X server, in the Windows build's own prefix,
// prepared by scripts/wine-prefix.sh (SimSun replaced, no crash dialogs). Each test starts from a
// profile without the launcher's folder and shortcut.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/launcher_process.h"
#include "tests/support/wine_environment.h"

namespace e2e {

class WineLauncher : public ::testing::Test {
 protected:
  void SetUp() override;

  static std::filesystem::path prefix() {
    return std::filesystem::path(WINDOWS_LAUNCHER_PATH).parent_path() / "wineprefix";
  }
  std::filesystem::path installDir() const { return profile_ / "AppData/Local/zodozazura_varlow"; }
  std::filesystem::path desktop() const { return profile_ / "Desktop"; }
  std::string Log() const;

  // Copies a built launcher into the folder as Launcher.exe.
  static void Place(const std::filesystem::path& folder,
                    const std::filesystem::path& built = WINDOWS_LAUNCHER_PATH);
  // Runs the folder's Launcher.exe from there; Chinese texts as on a Chinese system.
  std::unique_ptr<testing_support::ChildProcess> Run(const std::filesystem::path& folder,
                                                     const std::vector<std::string>& args = {});
  // Place, then Run.
  std::unique_ptr<testing_support::ChildProcess> Start(
      const std::filesystem::path& folder,
      const std::filesystem::path& built = WINDOWS_LAUNCHER_PATH);

  // Escape on the launcher window ends it with 0. A press outside the sign-in page gives the
  // launcher window the keyboard, which the page would keep.
  static void PressEscape(const std::string& window, testing_support::ChildProcess& process);

  testing_support::WineEnvironment wine_{prefix()};
  std::filesystem::path profile_;
};

}  // namespace e2e
