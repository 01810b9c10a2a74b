// Entry names: UTF-8 decoding and the cleaning of drive letters, roots and parent steps.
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

TEST(ZipNameDecoding, TurnsEachIllFormedSequenceIntoOneReplacementCharacter) {
  const std::string r = "\xEF\xBF\xBD";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain/name.txt", "plain/name.txt"},
      {"\xE6\xB8\xB8\xE6\x88\x8F/\xF0\x9F\x8E\xAE", "\xE6\xB8\xB8\xE6\x88\x8F/\xF0\x9F\x8E\xAE"},
      {"a\x80z", "a" + r + "z"},
      {"\xE6\xB8/x", r + "/x"},                          // cut short: one character
      {"\xC0\xAF", r + r},                               // overlong "/"
      {"\xED\xA0\x80", r + r + r},                       // a surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},               // beyond U+10FFFF
      {"\xD6\xD0\xCE\xC4.exe", r + r + r + r + ".exe"},  // GBK bytes, as some tools write them
  };
  for (const auto& [bytes, decoded] : cases) EXPECT_EQ(DecodeEntryName(bytes), decoded) << bytes;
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
