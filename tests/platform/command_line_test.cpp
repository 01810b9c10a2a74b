/*
 * Checks the platform layer's command-line handling against the Windows runtime's rules.
 * SplitCommandLine is fed a table of raw lines, each with the argv it must give. JoinCommandLine
 * must quote a set of arguments so that splitting the joined line gives the same arguments back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/process.h"

namespace {

using platform::JoinCommandLine;
using platform::SplitCommandLine;
using Args = std::vector<std::string>;

TEST(SplitCommandLineTest, SplitsLikeTheWindowsRuntime) {
  const struct {
    std::string line;
    Args argv;
  } cases[] = {
      {"", {}},
      {"game.exe", {"game.exe"}},
      {R"("C:\Program Files\Tarnwick\game.exe" token)",
       {R"(C:\Program Files\Tarnwick\game.exe)", "token"}},
      {R"(C:\Games\game.exe a)", {R"(C:\Games\game.exe)", "a"}},
      // The program name knows no escapes and ends at its closing quote.
      {R"("C:\dir\" a)", {R"(C:\dir\)", "a"}},
      {R"("a"b c)", {"a", "b", "c"}},
      {"  x", {"", "x"}},
      // The examples Microsoft documents for the C runtime.
      {R"(prog "abc" d e)", {"prog", "abc", "d", "e"}},
      {R"(prog a\\b d"e f"g h)", {"prog", R"(a\\b)", "de fg", "h"}},
      {R"(prog a\\\"b c d)", {"prog", R"(a\"b)", "c", "d"}},
      {R"(prog a\\\\"b c" d e)", {"prog", R"(a\\b c)", "d", "e"}},
      {R"(prog a"b"" c d)", {"prog", R"(ab" c d)"}},
      // Inside quotes "" is a literal quote and quoting goes on (the runtime's rule since 2008).
      {R"(prog """CallMeIshmael""" b)", {"prog", R"("CallMeIshmael")", "b"}},
      {R"(prog "a b c"")", {"prog", R"(a b c")"}},
      {R"(prog "c:\dir\\" x)", {"prog", R"(c:\dir\)", "x"}},
      {R"(prog "" "")", {"prog", "", ""}},
      {"prog \t a\t\tb \t", {"prog", "a", "b"}},
      {R"(prog "open ended)", {"prog", "open ended"}},
      {std::string("prog a\0b c", 10), {"prog", "a"}},
  };
  // Each mismatch prints the raw line, so the failing case is visible in the output.
  for (const auto& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.argv) << c.line;
}

TEST(JoinCommandLineTest, QuotesWhatNeedsItSoThatSplittingGivesTheArgumentsBack) {
  Args args = {"prog",          "plain", "two words", R"(say "hi")", R"(C:\dir\)",
               R"(C:\my dir\)", "",      "a\tb",      R"(a\\"b)",    "登录"};
  // JoinCommandLine takes a C-style argv, so these pointers point into args, which must outlive
  // them.
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  const std::string joined = JoinCommandLine(static_cast<int>(argv.size()), argv.data());
  // The expected text begins at "plain": argv[0] is never joined. Only arguments with blanks,
  // quotes or an empty value are quoted. Backslashes are doubled only where a quote follows them,
  // as in "C:\my dir\\" but plain C:\dir\.
  EXPECT_EQ(joined,
            "plain \"two words\" \"say \\\"hi\\\"\" C:\\dir\\ \"C:\\my dir\\\\\" \"\" "
            "\"a\tb\" \"a\\\\\\\\\\\"b\" 登录");
  // "prog " is put back in front because splitting reads the first word by the program-name rule,
  // which knows no escapes.
  EXPECT_EQ(SplitCommandLine("prog " + joined), args);
  // With argc 1 only the program name is present, and the joined line is empty.
  EXPECT_EQ(JoinCommandLine(1, argv.data()), "");
}

}  // namespace
