// The support log of a test program: a process opens its log once, so every test of the program
// that reads it shares this one, in a folder that lasts as long as the program.
#pragma once

#include <filesystem>
#include <string>

#include "platform/support_log.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

inline const std::filesystem::path& TestSupportLog() {
  // Never removed: the log's writer keeps the file open until the program ends. Held by a static,
  // so that it counts as reachable rather than leaked.
  static const TempDir* const folder = new TempDir();
  static const std::filesystem::path path = [] {
    std::filesystem::path file = *folder / "launcher.log";
    platform::OpenSupportLog(file.string());
    return file;
  }();
  return path;
}

// Everything logged so far.
inline std::string ReadSupportLog() {
  TestSupportLog();
  platform::FlushSupportLog(10000);
  return ReadFile(TestSupportLog());
}

}  // namespace testing_support
