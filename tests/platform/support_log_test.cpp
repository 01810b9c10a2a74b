// The support log, written by its own thread while several threads log at once.
#include "platform/support_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

using testing_support::ReadFile;
using testing_support::TempDir;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The log is one per process, so one test covers its whole life. Its folder is not made yet and
// has a name beyond ASCII, as a player's profile folder may have.
TEST(SupportLog, StampsLinesFromAnyThreadAndKeepsOnePreviousFile) {
  // The log stays open until the process ends, and Windows removes no folder that holds an open
  // file: the folder goes at exit, after the log, which was opened later, has closed.
  static TempDir dir;
  const std::filesystem::path folder = dir.path() / u8"玩家 日志";
  const std::u8string folderText = folder.u8string();
  const std::string path = std::string(folderText.begin(), folderText.end()) + "/launcher.log";
  const std::filesystem::path file = folder / "launcher.log";
  constexpr std::uint64_t kMaxBytes = 4096;

  platform::Log("logged before the log was opened: %d", 1);
  platform::OpenSupportLog(path, kMaxBytes);
  platform::FlushSupportLog(10000);
  EXPECT_NE(ReadFile(file).find(" logged before the log was opened: 1\n"), std::string::npos);

  constexpr int kThreads = 4;
  constexpr int kLinesEach = 100;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kLinesEach; ++i) platform::Log("thread %d line %03d\nnot a line", t, i);
    });
  }
  for (std::thread& thread : threads) thread.join();
  platform::Log("the last line");
  platform::FlushSupportLog(10000);

  const std::string current = ReadFile(file);
  const std::string previous = ReadFile(folder / "launcher.log.1");
  EXPECT_LE(current.size(), kMaxBytes);
  EXPECT_LE(previous.size(), kMaxBytes);
  EXPECT_GT(previous.size(), kMaxBytes / 2);
  EXPECT_NE(current.find(" the last line\n"), std::string::npos);
  const std::regex stamped(
      R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z thread \d line \d{3} not a line)");
  int threadLines = 0;
  for (const std::string& line : Lines(previous + current)) {
    if (line.find(" thread ") == std::string::npos) continue;
    EXPECT_TRUE(std::regex_match(line, stamped)) << line;
    ++threadLines;
  }
  EXPECT_GT(threadLines, 60);
}

}  // namespace
