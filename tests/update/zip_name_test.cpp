// Entry names: decoding and the cleaning of drive letters, roots and parent steps.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "update/zip_name.h"

namespace {

TEST(ZipNameCleaning, DropsDrivesRootsAndEverythingBeforeAParentStep) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"C:\\temp\\a.txt", "temp\\a.txt"},
      {"/etc/x", "etc/x"},
      {"x\\..\\y\\..\\z", "z"},
      {"a/b/../c", "c"},        // not a/c: everything before the step goes
      {"q/../C:\\..\\z", "z"},  // "\..\" is searched first; the leftmost step would leave ..\z
      {"mqtdr/game.exe", "mqtdr/game.exe"},
      {"\\\\server\\share\\f", "server\\share\\f"},
      {"C:/D:/e", "e"},
      {"\xC3\xA9:x", "x"},  // the drive letter is one character, not one byte
      {"a/b/", "a/b/"},
      {"../up.txt", "../up.txt"},  // left for the containment check to refuse
      {"a/../../b.txt", "../b.txt"},
  };
  for (const auto& [raw, cleaned] : cases) EXPECT_EQ(CleanEntryName(raw), cleaned) << raw;
}

TEST(ZipNameDecoding, ReadsUtf8FirstThenCodePage936ThenReplacesWhatFitsNeither) {
  const std::string r = "\xEF\xBF\xBD";
  const struct {
    std::string bytes;
    bool utf8Flag;
    std::string decoded;
  } cases[] = {
      {"plain/name.txt", false, "plain/name.txt"},
      {"\xE6\xB8\xB8\xE6\x88\x8F/\xF0\x9F\x8E\xAE", true, "游戏/🎮"},
      // Valid UTF-8 stays UTF-8 without the flag too.
      {"\xE6\xB8\xB8\xE6\x88\x8F/\xF0\x9F\x8E\xAE", false, "游戏/🎮"},
      // With the flag, each maximal ill-formed subsequence is one replacement character.
      {"a\x80z", true, "a" + r + "z"},
      {"\xE6\xB8/x", true, r + "/x"},
      {"\xC0\xAF", true, r + r},
      {"\xED\xA0\x80", true, r + r + r},
      {"\xF4\x90\x80\x80", true, r + r + r + r},
      {"\xD6\xD0\xCE\xC4.exe", true, r + r + r + r + ".exe"},
      // Without it, names that are not UTF-8 come from code page 936.
      {"\xD6\xD0\xCE\xC4.exe", false, "中文.exe"},
      {"mqtdr\\\xD3\xCE\xCF\xB7\xCA\xFD\xBE\xDD.txt", false, "mqtdr\\游戏数据.txt"},
      // 0x80 is the euro sign there, as on Windows; 0xFF and a lead byte cut off are nothing.
      {"\xD6\xD0\x80\xFF", false, "中€" + r},
      {"a\xD6", false, "a" + r},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeEntryName(c.bytes, c.utf8Flag), c.decoded) << c.bytes << " " << c.utf8Flag;
  }
}

TEST(ZipNameContainment, RefusesParentLevelsAndNul) {
  EXPECT_TRUE(IsContainedName("a/b\\c.txt"));
  EXPECT_TRUE(IsContainedName("..a/b../...txt"));
  EXPECT_TRUE(IsContainedName(""));
  for (const std::string name : {"..", "../up.txt", "..\\up.txt", "a/..", "a\\..\\", "a/../b"}) {
    EXPECT_FALSE(IsContainedName(name)) << name;
  }
  EXPECT_FALSE(IsContainedName(std::string("a\0b", 3)));
}

}  // namespace
