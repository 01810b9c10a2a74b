/*
 * Checks the launcher's .desktop entry. It covers how a path is quoted for Exec, the full text of
 * an entry, and CreateDesktopShortcut writing the entry and its icon into a temporary home. The
 * fixture points HOME and XDG_CONFIG_HOME at a fresh directory and puts the launcher in a folder
 * with a space in its name. Each test then finds Desktop, user-dirs.dirs and the icon under that
 * home.
 */
#include "platform/posix/desktop_entry.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "app/desktop_shortcut.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::DesktopEntry;
using platform::EscapeEntryValue;
using platform::QuoteExecArgument;
using testing_support::ReadFile;
using testing_support::TempDir;

TEST(DesktopEntry, ExecQuotesAndEscapesThePath) {
  struct Case {
    const char* path;
    const char* exec;
  };
  // What the file holds: Exec quoting first, then the string value's own backslash escaping.
  const Case cases[] = {
      {"/home/p/.local/share/zodozazura_varlow/Launcher",
       R"("/home/p/.local/share/zodozazura_varlow/Launcher")"},
      {"/home/p/My Games/Launcher", R"("/home/p/My Games/Launcher")"},
      {R"(/home/p/"quoted"/Launcher)", R"("/home/p/\\"quoted\\"/Launcher")"},
      {"/home/p/$HOME/`x`/Launcher", R"("/home/p/\\$HOME/\\`x\\`/Launcher")"},
      {"/home/p/100%/Launcher", R"("/home/p/100%%/Launcher")"},
      {R"(/home/p/back\slash/Launcher)", R"("/home/p/back\\\\slash/Launcher")"},
  };
  // For example, a double quote becomes \" under Exec quoting, then \\" once the value's backslash
  // is itself escaped. A percent sign is doubled instead.
  for (const Case& c : cases) EXPECT_EQ(QuoteExecArgument(c.path), c.exec) << c.path;
}

TEST(DesktopEntry, ListsNameCommentExecPathAndIcon) {
  // Only Exec is quoted; Path and Icon keep the space as it is.
  EXPECT_EQ(DesktopEntry("Tarnwick", "/a b/Launcher", "/a b", "/a b/Tarnwick.png"),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Tarnwick\n"
            "Comment=Tarnwick\n"
            "Exec=\"/a b/Launcher\"\n"
            "Path=/a b\n"
            "Icon=/a b/Tarnwick.png\n"
            "Terminal=false\n");
}

class DesktopShortcut : public ::testing::Test {
 protected:
  void SetUp() override {
    // The overwrite flag replaces any value the process already had, so each test sees only its
    // own home.
    setenv("HOME", home.str().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    // The space in the folder name makes the Exec line need its quotes.
    settings.launcherDir = (home / "games dir").string();
    settings.executablePath = settings.launcherDir + "/Launcher";
    std::filesystem::create_directories(settings.launcherDir);
  }

  TempDir home;
  LauncherSettings settings;
};

TEST_F(DesktopShortcut, NoDesktopFolderMeansNoEntry) {
  // Without a Desktop folder, nothing is written and no folder is made.
  EXPECT_FALSE(CreateDesktopShortcut(settings));
  EXPECT_FALSE(std::filesystem::exists(home / "Desktop"));
}

TEST_F(DesktopShortcut, WritesAnExecutableEntryAndItsIconAndReplacesItOnEveryStart) {
  std::filesystem::create_directories(home / "Desktop");
  ASSERT_TRUE(CreateDesktopShortcut(settings));
  const auto entry = home / "Desktop" / "Tarnwick.desktop";
  EXPECT_EQ(ReadFile(entry), DesktopEntry("Tarnwick", settings.executablePath, settings.launcherDir,
                                          settings.launcherDir + "/Tarnwick.png"));
  struct stat st {};
  ASSERT_EQ(stat(entry.c_str(), &st), 0);
  // The entry must carry mode 0755, executable by everyone.
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  // Bytes 1 to 3 of a PNG signature spell "PNG", which shows the icon was written as an image.
  EXPECT_EQ(ReadFile(settings.launcherDir + "/Tarnwick.png").substr(1, 3), "PNG");

  // A deleted entry comes back; one the player renamed stays beside the new one.
  std::filesystem::rename(entry, home / "Desktop" / "My game.desktop");
  ASSERT_TRUE(CreateDesktopShortcut(settings));
  EXPECT_TRUE(std::filesystem::exists(entry));
  EXPECT_TRUE(std::filesystem::exists(home / "Desktop" / "My game.desktop"));
  // Only the two entries: no temporary file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home / "Desktop"), {}), 2);
}

TEST_F(DesktopShortcut, UsesTheDesktopFolderOfTheUsersDirectories) {
  testing_support::WriteFile(home / ".config" / "user-dirs.dirs",
                             "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
  // The folder named in user-dirs.dirs must already exist. $HOME in it stands for the home set in
  // SetUp.
  std::filesystem::create_directories(home / "Schreibtisch");
  ASSERT_TRUE(CreateDesktopShortcut(settings));
  EXPECT_TRUE(std::filesystem::exists(home / "Schreibtisch" / "Tarnwick.desktop"));
}

TEST_F(DesktopShortcut, AFailedWriteChangesNothingAndLeavesNothingBehind) {
  // Something that cannot be replaced by a file stands where the entry goes.
  testing_support::WriteFile(home / "Desktop" / "Tarnwick.desktop" / "keep", "x");
  EXPECT_FALSE(CreateDesktopShortcut(settings));
  EXPECT_EQ(ReadFile(home / "Desktop" / "Tarnwick.desktop" / "keep"), "x");
  // Only that directory remains, which shows no temporary file was left.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home / "Desktop"), {}), 1);
}

}  // namespace
