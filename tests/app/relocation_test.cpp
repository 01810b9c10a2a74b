/*
 * Checks RelocateLauncher. It copies the launcher into the zodozazura_varlow folder under
 * XDG_DATA_HOME and starts the copy, or carries on where it is. A true result means this process
 * stops, whether the copy started or failed to start. False means it carries on. The fixture gives
 * the app a headless backend that records message boxes, and puts the argument recorder in
 * Downloads as "Launcher".
 */
#include "app/relocation.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/file_lock.h"
#include "platform/headless/headless_backend.h"
#include "tests/support/argv_dump_report.h"
#include "tests/support/temp_dir.h"
#include "window/gdiplus_app.h"

namespace {

using testing_support::ReadFile;
using testing_support::TempDir;

// The argument recorder stands in for the launcher: a relocated copy of it writes how it started.
class Relocation : public ::testing::Test {
 protected:
  void SetUp() override {
    // installed() is built from this directory and channelId "varlow".
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("ARGV_DUMP_OUTPUT", (home / "started").c_str(), 1);
    auto owned = std::make_unique<platform::HeadlessBackend>();
    // The raw pointer reads the recorded boxes after ownership moves into app; it is valid as long
    // as app lives.
    backend = owned.get();
    app.SetBackend(std::move(owned));
    settings.channelId = "varlow";
    settings.launcherDir = (home / "Downloads").string();
    settings.executablePath = settings.launcherDir + "/Launcher";
    std::filesystem::create_directories(settings.launcherDir);
    std::filesystem::copy_file(ARGV_DUMP_PATH, settings.executablePath);
  }

  std::filesystem::path installed() const { return home / "data/zodozazura_varlow/Launcher"; }

  TempDir home;
  CGdiPlusApp app;
  platform::HeadlessBackend* backend;
  LauncherSettings settings;
};

TEST_F(Relocation, CopiesItselfIntoThePerUserFolderAndStartsTheCopyWithoutArguments) {
  // This argument is set so the next checks show it is not passed on: the copy's argv holds only
  // its path.
  settings.commandLine = "--lost";
  EXPECT_TRUE(RelocateLauncher(settings, app.GetErrorBox()));
  EXPECT_EQ(ReadFile(installed()), ReadFile(settings.executablePath));
  struct stat st {};
  ASSERT_EQ(stat(installed().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  const auto started = testing_support::WaitForArgvDump(home / "started");
  ASSERT_TRUE(started);
  // Only argv[0] is there, so "--lost" was dropped.
  EXPECT_EQ(started->argv, std::vector<std::string>{installed().string()});
  EXPECT_TRUE(backend->messageBoxes().empty());
}

TEST_F(Relocation, ReplacesAnOlderCopy) {
  testing_support::WriteFile(installed(), "old launcher");
  EXPECT_TRUE(RelocateLauncher(settings, app.GetErrorBox()));
  EXPECT_EQ(ReadFile(installed()), ReadFile(settings.executablePath));
}

TEST_F(Relocation, CarriesOnInsideThePerUserFolderWhateverTheFileName) {
  std::filesystem::create_directories(installed().parent_path());
  // The same folder, reached through a link, under another file name.
  std::filesystem::create_directory_symlink(installed().parent_path(), home / "link");
  settings.launcherDir = (home / "link").string();
  settings.executablePath = settings.launcherDir + "/Other";
  EXPECT_FALSE(RelocateLauncher(settings, app.GetErrorBox()));
  EXPECT_FALSE(std::filesystem::exists(installed()));
}

TEST_F(Relocation, ARunningInstalledLauncherIsNotReplaced) {
  testing_support::WriteFile(installed(), "running launcher");
  // The lock held here stands for an installed launcher that is running.
  const auto lock = platform::FileLock::TryAcquire(installed().string());
  ASSERT_TRUE(lock);
  EXPECT_FALSE(RelocateLauncher(settings, app.GetErrorBox()));
  EXPECT_EQ(ReadFile(installed()), "running launcher");
}

TEST_F(Relocation, AFailedStartShowsTheStartupErrorAndStops) {
  // A text file cannot be started, so the copy is made but starting it fails.
  testing_support::WriteFile(settings.executablePath + ".txt", "not a program");
  settings.executablePath += ".txt";
  EXPECT_TRUE(RelocateLauncher(settings, app.GetErrorBox()));
  const auto boxes = backend->messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "error");
  // hadOwner is false because no launcher window exists yet.
  EXPECT_FALSE(boxes[0].hadOwner);
}

TEST_F(Relocation, CarriesOnWhenThePerUserFolderCannotBeMade) {
  // A file where the data folder belongs makes creating the folder fail. The launcher carries on
  // with no box.
  testing_support::WriteFile(home / "data", "a file where the data folder should be");
  EXPECT_FALSE(RelocateLauncher(settings, app.GetErrorBox()));
  EXPECT_TRUE(backend->messageBoxes().empty());
}

}  // namespace
