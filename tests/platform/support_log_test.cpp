// The support log, written by its own thread while several threads log at once.
#include "platform/support_log.h"

#include <gtest/gtest.h>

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

// The log is one per process, so one test covers its whole life.
TEST(SupportLog, StampsLinesFromAnyThreadAndKeepsOnePreviousFile) {
  TempDir dir;
  const std::string path = (dir / "not yet made" / "launcher.log").string();
  constexpr std::uint64_t kMaxBytes = 4096;

  platform::Log("logged before the log was opened: %d", 1);
  platform::OpenSupportLog(path, kMaxBytes);
  platform::FlushSupportLog(10000);
  EXPECT_NE(ReadFile(path).find(" logged before the log was opened: 1\n"), std::string::npos);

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

  const std::string current = ReadFile(path);
  const std::string previous = ReadFile(path + ".1");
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
