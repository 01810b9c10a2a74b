#include "platform/utf8_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf8Text, CutsAtCharactersNeverInsideASequence) {
  struct Case {
    std::string text;
    std::size_t maxChars;
    std::string expected;
  } cases[] = {
      {"abc", 5, "abc"},
      {"abc", 2, "ab"},
      {"宋体字", 2, "宋体"},
      {"a宋😀b", 3, "a宋😀"},
      {"😀😀", 1, "😀"},
      {"abc", 0, ""},
      // Stray continuation bytes stay with the character before them, or open one of their own.
      {"a\x80\x80z", 1, "a\x80\x80"},
      {"\x80\x80z", 1, "\x80\x80"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::Utf8Prefix(c.text, c.maxChars), c.expected) << c.text;
}

TEST(Utf8Text, CountsCharactersAndMeasuresTheFirst) {
  struct Case {
    std::string text;
    std::size_t count;
    std::size_t first;
  } cases[] = {
      {"", 0, 0},   {"abc", 3, 1},        {"宋体", 2, 3},
      {"😀a", 2, 4}, {"a\x80\x80z", 2, 3}, {"\x80\x80z", 2, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::Utf8CharacterCount(c.text), c.count) << c.text;
    EXPECT_EQ(platform::Utf8FirstCharacterLength(c.text), c.first) << c.text;
  }
}

}  // namespace
