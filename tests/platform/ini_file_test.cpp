/*
 * Checks ReadIniString and WriteIniString against real files in a temporary folder. Reading runs a
 * table of file contents, each looked up as DownloadedVersion in section Launcher with default
 * "0". It also covers paths that cannot be read and values past the length cap. Writing covers
 * creating the file, edits that keep every other byte, the file's mode, no leftover temporary
 * file, and refusal of names or values that would change the file's structure. Most write cases
 * read the value back, so the two functions are checked together.
 */
#include "platform/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

using platform::ReadIniString;
using platform::WriteIniString;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// One lookup case: a label printed on failure, the whole file content, and the string
// ReadIniString must return.
struct ReadCase {
  const char* what;
  std::string content;
  std::string expected;
};

TEST(ReadIniStringTest, FindsTheValueLikeWindows) {
  // The default "0" tells a missing key apart from an empty value, which reads as "".
  const ReadCase cases[] = {
      {"plain", "[Launcher]\nDownloadedVersion=0.0.2\n", "0.0.2"},
      {"names without regard to case", "[LAUNCHER]\ndownloadedversion=0.0.2\n", "0.0.2"},
      {"blanks around names and values", " \t[ Launcher ] \n  DownloadedVersion \t=  0.0.2 \t\n",
       "0.0.2"},
      {"inner spaces kept", "[Launcher]\nDownloadedVersion= 0 . 0  2 \n", "0 . 0  2"},
      {"CRLF", "[Launcher]\r\nDownloadedVersion=0.0.2\r\n", "0.0.2"},
      {"byte order mark", "\xEF\xBB\xBF[Launcher]\nDownloadedVersion=0.0.2\n", "0.0.2"},
      {"comments", "[Launcher]\n;DownloadedVersion=1\n# DownloadedVersion=2\nDownloadedVersion=3\n",
       "3"},
      {"first duplicate wins", "[Launcher]\nDownloadedVersion=1\nDownloadedVersion=2\n", "1"},
      {"first of a repeated section wins",
       "[Launcher]\nOther=x\n[Other]\nDownloadedVersion=1\n[launcher]\nDownloadedVersion=2\n"
       "[Launcher]\nDownloadedVersion=3\n",
       "2"},
      {"key of another section", "[Other]\nDownloadedVersion=1\n[Launcher]\nKey=2\n", "0"},
      {"key before any section", "DownloadedVersion=1\n[Launcher]\n", "0"},
      {"names that only begin alike",
       "[Launcher2]\nDownloadedVersion=1\n[Launcher]\nDownloadedVersion2=1\n", "0"},
      {"header without ']' still ends the section", "[Launcher]\n[Broken\nDownloadedVersion=1\n",
       "0"},
      {"line without '=' is no key", "[Launcher]\nDownloadedVersion\nDownloadedVersion=4\n", "4"},
      {"empty value is a value", "[Launcher]\nDownloadedVersion=\n", ""},
      {"no final line break", "[Launcher]\nDownloadedVersion=0.0.2", "0.0.2"},
      {"'=' inside the value", "[Launcher]\nDownloadedVersion=a=b\n", "a=b"},
      {"double quotes stripped", "[Launcher]\nDownloadedVersion=\" 0.0.2 \"\n", " 0.0.2 "},
      {"single quotes stripped", "[Launcher]\nDownloadedVersion='0.0.2'\n", "0.0.2"},
      {"unmatched quotes kept", "[Launcher]\nDownloadedVersion=\"0.0.2'\n", "\"0.0.2'"},
      {"empty file", "", "0"},
  };
  TempDir dir;
  const std::string path = (dir / "config.ini").string();
  for (const ReadCase& c : cases) {
    // The same file is overwritten for each case, so no case depends on the one before it.
    WriteFile(path, c.content);
    EXPECT_EQ(ReadIniString(path, "Launcher", "DownloadedVersion", "0"), c.expected) << c.what;
  }
}

TEST(ReadIniStringTest, GivesTheDefaultWhenTheFileCannotBeRead) {
  TempDir dir;
  WriteFile(dir / "plain", "[Launcher]\nDownloadedVersion=1\n");
  std::filesystem::create_directory(dir / "folder");
  // A missing file, a folder, and a path through a regular file as if it were a folder all fall
  // back to the default.
  std::vector<std::string> names = {"missing", "folder", "plain/config.ini"};
#ifndef _WIN32
  // A FIFO must neither block the launcher nor count as a file.
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
  names.push_back("fifo");
#endif
  for (const std::string& name : names) {
    EXPECT_EQ(ReadIniString((dir / name).string(), "Launcher", "DownloadedVersion", "0"), "0")
        << name;
  }
}

TEST(ReadIniStringTest, CutsLongValuesAtWholeCodePoints) {
  // The cases show a cap of 259 code points. 258 ASCII bytes plus one more character are kept
  // whatever its byte length (2, 3 or 4 here), and the next character is dropped whole. For
  // example, 300 a's give 259.
  const std::string as(258, 'a');
  struct {
    std::string value;
    std::string expected;
  } const cases[] = {
      {std::string(300, 'a'), std::string(259, 'a')},
      {as + "éé", as + "é"},
      {as + "资源更新", as + "资"},
      {as + "🎮🎮", as + "🎮"},
      {as + "b", as + "b"},
  };
  TempDir dir;
  const std::string path = (dir / "config.ini").string();
  for (const auto& c : cases) {
    WriteFile(path, "[Launcher]\nDownloadedVersion=" + c.value + "\n");
    EXPECT_EQ(ReadIniString(path, "Launcher", "DownloadedVersion", "0"), c.expected);
  }
  // A fifth argument sets a smaller cap, so 3 gives three characters.
  EXPECT_EQ(ReadIniString(path, "Launcher", "DownloadedVersion", "0", 3), "aaa");
  // A default that is used is cut to the same 259 characters as a value read from the file.
  EXPECT_EQ(ReadIniString(path, "Launcher", "Missing", std::string(300, 'x')),
            std::string(259, 'x'));
}

TEST(WriteIniStringTest, CreatesTheFileFromNothing) {
  TempDir dir;
  const std::string path = (dir / "config.ini").string();
  ASSERT_TRUE(WriteIniString(path, "Launcher", "DownloadedVersion", "0.0.2"));
  // A new file holds only the header and the key, each ended by \n.
  EXPECT_EQ(ReadFile(path), "[Launcher]\nDownloadedVersion=0.0.2\n");
  EXPECT_EQ(ReadIniString(path, "Launcher", "DownloadedVersion", "0"), "0.0.2");
}

TEST(WriteIniStringTest, ChangesOnlyThatValue) {
  // Sections and keys are matched without regard to case or surrounding blanks. Only the first
  // match has its value replaced, keeping its spacing and trailing blanks. A new key goes right
  // after the section's last key, ahead of blank lines and comments, in the file's line ending. A
  // missing section is appended after a blank line, and an unterminated last line first gets its
  // line break.
  const struct {
    const char* what;
    std::string before;
    std::string after;
  } cases[] = {
      {"replaces the first occurrence, every other byte kept",
       "\xEF\xBB\xBF; Tarnwick\n[Other]\nDownloadedVersion=keep\n  Name = a  b   \n\n"
       "[ launcher ]\n# written by the launcher\ndownloadedversion = 0.0.1   \n"
       "DownloadedVersion=0.0.0\nExtra=1",
       "\xEF\xBB\xBF; Tarnwick\n[Other]\nDownloadedVersion=keep\n  Name = a  b   \n\n"
       "[ launcher ]\n# written by the launcher\ndownloadedversion = 0.0.2   \n"
       "DownloadedVersion=0.0.0\nExtra=1"},
      {"empty value", "[Launcher]\r\nDownloadedVersion=\r\n",
       "[Launcher]\r\nDownloadedVersion=0.0.2\r\n"},
      {"adds the key after the section's last key, in the file's line ending",
       "[Launcher]\r\nOther=1\r\n\r\n; next\r\n[Next]\r\nA=b\r\n",
       "[Launcher]\r\nOther=1\r\nDownloadedVersion=0.0.2\r\n\r\n; next\r\n[Next]\r\nA=b\r\n"},
      {"section header on the unterminated last line", "[Launcher]",
       "[Launcher]\nDownloadedVersion=0.0.2\n"},
      {"appends the section", "[Next]\nA=b",
       "[Next]\nA=b\n\n[Launcher]\nDownloadedVersion=0.0.2\n"},
  };
  TempDir dir;
  const std::string path = (dir / "config.ini").string();
  for (const auto& c : cases) {
    WriteFile(path, c.before);
    ASSERT_TRUE(WriteIniString(path, "Launcher", "DownloadedVersion", "0.0.2")) << c.what;
    EXPECT_EQ(ReadFile(path), c.after) << c.what;
    EXPECT_EQ(ReadIniString(path, "Launcher", "DownloadedVersion", "0"), "0.0.2") << c.what;
  }
}

TEST(WriteIniStringTest, KeepsTheModeAndLeavesNoTemporaryFile) {
  TempDir dir;
  const std::filesystem::path path = dir / "config.ini";
  WriteFile(path, "[Launcher]\nDownloadedVersion=0\n");
  // Sets owner read and write only, 0600, which the rewrite must keep.
  std::filesystem::permissions(
      path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  ASSERT_TRUE(WriteIniString(path.string(), "Launcher", "DownloadedVersion", "0.0.2"));
#ifndef _WIN32
  // Windows files carry no mode, only a read-only mark.
  EXPECT_EQ(std::filesystem::status(path).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
#endif
  // Only config.ini remains in the folder, so any temporary file the write used is gone.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(WriteIniStringTest, RefusesWhatItCannotWriteSafely) {
  TempDir dir;
  const std::string path = (dir / "config.ini").string();
  const std::string original = "[Launcher]\nDownloadedVersion=0\n";
  WriteFile(path, original);
  // Line breaks in a value, '=' or a line break in a name, a name starting with '[' and a blank
  // name would each change the file's structure. Each is refused, and the file stays byte for byte
  // as it was.
  EXPECT_FALSE(WriteIniString(path, "Launcher", "DownloadedVersion", "1\n[Evil]\nX=1"));
  EXPECT_FALSE(WriteIniString(path, "Launcher", "DownloadedVersion", "1\r2"));
  EXPECT_FALSE(WriteIniString(path, "Launcher", "Key=x", "1"));
  EXPECT_FALSE(WriteIniString(path, "Laun\ncher", "Key", "1"));
  EXPECT_FALSE(WriteIniString(path, "Launcher", "[Key", "1"));
  EXPECT_FALSE(WriteIniString(path, "Launcher", " ", "1"));
  EXPECT_EQ(ReadFile(path), original);

  std::filesystem::create_directory(dir / "folder");
  // A folder, a path under a missing folder and a path through a regular file cannot be written as
  // a file.
  std::vector<std::string> names = {"folder", "missing/config.ini", "config.ini/x"};
#ifndef _WIN32
  // Opening a FIFO for writing could block with no reader, and a FIFO is not a regular file.
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
  names.push_back("fifo");
#endif
  for (const std::string& name : names) {
    EXPECT_FALSE(WriteIniString((dir / name).string(), "Launcher", "DownloadedVersion", "1"))
        << name;
  }
  // The folder stays empty, so a failed write leaves nothing behind inside it.
  EXPECT_TRUE(std::filesystem::is_empty(dir / "folder"));
  EXPECT_EQ(ReadFile(path), original);
}

}  // namespace
