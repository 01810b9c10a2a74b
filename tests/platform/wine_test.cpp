/*
 * Tests three helpers for running Windows programs under Wine on a POSIX host. IsWindowsExecutable
 * reads a file's DOS header and looks for the PE signature at the offset that header gives.
 * FindWine picks the wine program from the WINE variable or from PATH, and WineEnvironment adds
 * WINEPREFIX and WINEDEBUG to a list of environment entries. Each test writes its files into a
 * TempDir. The FindWine fixture saves WINE and PATH before each test and restores them after,
 * because the tests change the process environment.
 */
#include "platform/posix/wine.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/windows_executable.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::WriteFile;

// A DOS header that points at offset 0x80, then the bytes at 0x80.
std::string DosHeaderThen(const std::string& atPeOffset) {
  // Offset 0x3C of the DOS header holds the little-endian offset of the PE signature. Setting its
  // low byte to 0x80 and leaving the rest zero points it just past these 0x80 bytes, which is
  // where atPeOffset begins.
  std::string bytes(0x80, '\0');
  bytes[0] = 'M';
  bytes[1] = 'Z';
  bytes[0x3C] = '\x80';
  return bytes + atPeOffset;
}

TEST(WindowsExecutableTest, RecognisesThePeSignatureWhereTheDosHeaderPointsOnly) {
  TempDir dir;
  // The four bytes include two NULs, so the length is given explicitly; without it the literal
  // would stop at the first NUL.
  const std::string pe("PE\0\0", 4);
  std::string farOffset = DosHeaderThen("");
  farOffset[0x3E] = '\x01';  // 0x10080: past the end of the file
  const struct {
    const char* name;
    std::string bytes;
    bool windows;
  } cases[] = {
      {"pe", DosHeaderThen(pe), true},
      {"pe with more after it", DosHeaderThen(pe + std::string(512, 'x')), true},
      {"dos program", DosHeaderThen("NE\0\0"), false},
      {"signature cut short", DosHeaderThen(pe.substr(0, 3)), false},
      {"offset past the end", farOffset + pe, false},
      {"signature elsewhere", "MZ" + pe + std::string(0x80, '\0'), false},
      {"dos header cut short", std::string("MZ") + std::string(0x30, '\0'), false},
      {"script", "#!/bin/sh\nexec wine game.exe\n", false},
      {"elf",
       std::string("\x7f"
                   "ELF",
                   4) +
           std::string(0x100, '\0'),
       false},
      {"empty", "", false},
  };
  for (const auto& c : cases) {
    WriteFile(dir / c.name, c.bytes);
    EXPECT_EQ(platform::IsWindowsExecutable((dir / c.name).string()), c.windows) << c.name;
  }
  EXPECT_FALSE(platform::IsWindowsExecutable((dir / "missing").string()));
  // A folder, and the native argv_dump recorder, are both expected to be refused as well.
  EXPECT_FALSE(platform::IsWindowsExecutable(dir.str()));
  EXPECT_FALSE(platform::IsWindowsExecutable(ARGV_DUMP_PATH));
}

class FindWineTest : public testing::Test {
 protected:
  void SetUp() override {
    // Each variable is saved before WINE is cleared, so TearDown can put back exactly what the
    // process had, including a variable that was absent.
    Save("WINE", wine_);
    Save("PATH", path_);
    unsetenv("WINE");
  }
  void TearDown() override {
    Restore("WINE", wine_);
    Restore("PATH", path_);
  }
  static void Save(const char* name, std::optional<std::string>& saved) {
    if (const char* value = std::getenv(name)) saved = value;
  }
  static void Restore(const char* name, const std::optional<std::string>& saved) {
    if (saved) {
      setenv(name, saved->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  // A file in the folder, executable or not.
  std::string Place(const std::string& folder, const std::string& name, bool executable) {
    const fs::path file = dir_ / folder / name;
    WriteFile(file, "#!/bin/sh\n");
    // Both files get the same script, so FindWine can tell them apart only by the execute bit.
    chmod(file.c_str(), executable ? 0755 : 0644);
    return file.string();
  }

  TempDir dir_;
  std::optional<std::string> wine_;
  std::optional<std::string> path_;
};

TEST_F(FindWineTest, TakesWineFromPathOrFromTheWineVariable) {
  const std::string inB = Place("b", "wine", true);
  Place("a", "wine", false);
  const std::string custom = Place("c", "wine-custom", true);
  fs::create_directories(dir_ / "empty");
  // The PATH order is an empty folder, an empty entry, a, b, then c. The wine in a is not
  // executable, so the first usable wine is the one in b.
  setenv("PATH",
         ((dir_ / "empty").string() + "::" + (dir_ / "a").string() + ":" + (dir_ / "b").string() +
          ":" + (dir_ / "c").string())
             .c_str(),
         1);
  EXPECT_EQ(platform::FindWine(), inB) << "the first executable wine on PATH";
  setenv("WINE", "", 1);
  EXPECT_EQ(platform::FindWine(), inB) << "an empty WINE is no choice";
  setenv("WINE", "wine-custom", 1);
  EXPECT_EQ(platform::FindWine(), custom) << "a name is looked up on PATH";
  setenv("WINE", custom.c_str(), 1);
  EXPECT_EQ(platform::FindWine(), custom);

  // WINE names the one to use: when it cannot run, none is found.
  for (const std::string& named : {(dir_ / "a/wine").string(), (dir_ / "missing").string(),
                                   dir_.str(), std::string("wine-missing")}) {
    // Each value fails in its own way: not executable, absent, a folder, or a bare name with no
    // match on PATH. In none of these cases does FindWine fall back to the wine found on PATH.
    setenv("WINE", named.c_str(), 1);
    EXPECT_EQ(platform::FindWine(), std::nullopt) << named;
  }
}

TEST_F(FindWineTest, NeverLooksInTheWorkingFolder) {
  // An executable wine sits in the working folder. PATH values that are empty, relative, or
  // contain empty entries must still not lead FindWine to it.
  Place("here", "wine", true);
  const fs::path previous = fs::current_path();
  fs::current_path(dir_ / "here");
  for (const char* path : {"", ".", "here", ":/nonexistent:"}) {
    setenv("PATH", path, 1);
    EXPECT_EQ(platform::FindWine(), std::nullopt) << '"' << path << '"';
  }
  // With PATH unset as well, nothing is found, not even in the working folder.
  unsetenv("PATH");
  EXPECT_EQ(platform::FindWine(), std::nullopt);
  // The working folder belongs to the whole process, so it is put back before the fixture removes
  // dir_.
  fs::current_path(previous);
}

TEST(WineEnvironmentTest, SetsThePrefixAndQuietsWineOnlyWhereThePlayerDidNot) {
  using Env = std::vector<std::string>;
  const struct {
    Env given;
    Env expected;
  } cases[] = {
      {{"HOME=/home/p", "LANG=zh_CN.UTF-8"},
       {"HOME=/home/p", "LANG=zh_CN.UTF-8", "WINEPREFIX=/data/wine", "WINEDEBUG=-all"}},
      {{"WINEPREFIX=/home/p/games", "WINEDEBUG=+loaddll"},
       {"WINEPREFIX=/home/p/games", "WINEDEBUG=+loaddll"}},
      {{"WINEPREFIX=", "WINEDEBUG="}, {"WINEPREFIX=/data/wine", "WINEDEBUG=-all"}},
      // Names that merely begin alike are other variables.
      {{"WINEPREFIXES=x", "WINEDEBUGGER=y"},
       {"WINEPREFIXES=x", "WINEDEBUGGER=y", "WINEPREFIX=/data/wine", "WINEDEBUG=-all"}},
  };
  for (const auto& c : cases) {
    // Missing variables are appended, WINEPREFIX first, then WINEDEBUG. Values the player set are
    // kept as given. Empty values end up as if they were missing. Longer names that share a prefix
    // are left alone.
    EXPECT_EQ(platform::WineEnvironment(c.given, "/data/wine"), c.expected);
  }
  // An empty prefix adds no WINEPREFIX, but WINEDEBUG is still quieted.
  EXPECT_EQ(platform::WineEnvironment({"HOME=/home/p"}, ""),
            (Env{"HOME=/home/p", "WINEDEBUG=-all"}));
}

}  // namespace
