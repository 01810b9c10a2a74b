#include "platform/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::WriteFile;

// Sets (or, for nothing, unsets) environment variables and restores them at the end.
class ScopedEnvironment {
 public:
  explicit ScopedEnvironment(const std::map<std::string, std::optional<std::string>>& values) {
    for (const auto& [name, value] : values) {
      const char* previous = std::getenv(name.c_str());
      previous_[name] = previous ? std::optional<std::string>(previous) : std::nullopt;
      Set(name, value);
    }
  }
  ~ScopedEnvironment() {
    for (const auto& [name, value] : previous_) Set(name, value);
  }

 private:
  static void Set(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
  std::map<std::string, std::optional<std::string>> previous_;
};

TEST(PathsTest, FolderOfCutsAtTheLastSeparatorOfEitherKind) {
  const std::pair<std::string, std::string> cases[] = {
      {"/home/p/.local/share/zodozazura_varlow/Launcher", "/home/p/.local/share/zodozazura_varlow"},
      {R"(C:\Games\Launcher.exe)", R"(C:\Games)"},
      {R"(C:\Games/mqtdr\game.exe)", R"(C:\Games/mqtdr)"},
      {"Launcher", "Launcher"},
      {"/Launcher", ""},
      {"a/b/", "a/b"},
  };
  for (const auto& [path, folder] : cases) EXPECT_EQ(platform::FolderOf(path), folder) << path;
}

TEST(PathsTest, ExecutablePathIsThisTestProgram) {
  const fs::path path = platform::ExecutablePath();
  EXPECT_TRUE(path.is_absolute());
  EXPECT_EQ(path.filename(), "platform_tests");
  EXPECT_TRUE(fs::is_regular_file(path));
}

TEST(PathsTest, UserDataFolderFollowsXdgThenHome) {
  const struct {
    std::optional<std::string> dataHome;
    std::optional<std::string> home;
    std::string expected;
  } cases[] = {
      {"/srv/data/", "/home/p", "/srv/data"},
      {"relative/data", "/home/p", "/home/p/.local/share"},
      {"", "/home/p/", "/home/p/.local/share"},
      {std::nullopt, "/home/p", "/home/p/.local/share"},
  };
  for (const auto& c : cases) {
    ScopedEnvironment environment({{"XDG_DATA_HOME", c.dataHome}, {"HOME", c.home}});
    EXPECT_EQ(platform::UserDataFolder(), c.expected);
  }
  // Without HOME the user database still knows the home folder.
  ScopedEnvironment environment({{"XDG_DATA_HOME", std::nullopt}, {"HOME", std::nullopt}});
  const std::optional<std::string> folder = platform::UserDataFolder();
  ASSERT_TRUE(folder);
  EXPECT_TRUE(folder->starts_with('/') && folder->ends_with("/.local/share")) << *folder;
}

TEST(PathsTest, DesktopFolderReadsUserDirs) {
  TempDir dir;
  const std::string home = (dir / "home").string();
  const std::string config = (dir / "config").string();
  const struct {
    std::optional<std::string> userDirs;  // nothing: no file
    std::string expected;
  } cases[] = {
      {std::nullopt, home + "/Desktop"},
      {"XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", home + "/Schreibtisch"},
      {"# written by xdg-user-dirs-update\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
       "XDG_DESKTOP_DIR=\"/srv/desk top/\"\n",
       "/srv/desk top"},
      {"XDG_DESKTOP_DIR=\"$HOME/My \\\"Desk\\\" \\$x\"\n", home + "/My \"Desk\" $x"},
      {"XDG_DESKTOP_DIR=\"$HOME/\"\n", home},
      {"XDG_DESKTOP_DIR=\"$HOME/桌面\"\r\n", home + "/桌面"},
      {"XDG_DESKTOP_DIR=\"$HOME/A\"\nXDG_DESKTOP_DIR=\"$HOME/B\"\n", home + "/B"},
      {"XDG_DESKTOP_DIR=\"Desktop\"\n", home + "/Desktop"},
      {"XDG_DESKTOP_DIR=\"$HOMEx/a\"\n", home + "/Desktop"},
      {"XDG_DESKTOP_DIR=\"$HOME/unclosed\n", home + "/Desktop"},
      {"#XDG_DESKTOP_DIR=\"$HOME/C\"\nXDG_DESKTOP_DIRS=\"$HOME/D\"\n", home + "/Desktop"},
  };
  ScopedEnvironment environment({{"HOME", home}, {"XDG_CONFIG_HOME", config}});
  for (const auto& c : cases) {
    fs::remove(config + "/user-dirs.dirs");
    if (c.userDirs) WriteFile(config + "/user-dirs.dirs", *c.userDirs);
    EXPECT_EQ(platform::DesktopFolder(), c.expected) << c.userDirs.value_or("no file");
  }

  ScopedEnvironment defaultConfig({{"XDG_CONFIG_HOME", std::nullopt}});
  WriteFile(home + "/.config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n");
  EXPECT_EQ(platform::DesktopFolder(), home + "/Bureau");
}

TEST(PathsTest, ResolvePathGivesTheCanonicalPathOfWhatExists) {
  TempDir dir;
  const fs::path real = fs::canonical(dir.path()) / "real";
  fs::create_directory(real);
  WriteFile(real / "file", "");
  fs::create_directory_symlink(real, dir / "link");
  EXPECT_EQ(platform::ResolvePath((dir / "link").string()), real.string());
  EXPECT_EQ(platform::ResolvePath((dir / "link/../real/./file").string()),
            (real / "file").string());
  EXPECT_EQ(platform::ResolvePath((dir / "missing").string()), std::nullopt);
  EXPECT_EQ(platform::ResolvePath(""), std::nullopt);
}

}  // namespace
