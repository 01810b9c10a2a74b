// What the argv_dump test program reports about how it was started.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct ArgvDump {
  std::string workingFolder;
  std::string descriptors;     // open file descriptors, space-separated
  std::string blockedSignals;  // space-separated signal numbers
  std::string ignoredSignals;
  std::vector<std::string> argv;  // argv[0] included
};

// The report argv_dump wrote at path, read once it is whole (it appears by a rename); nothing
// when none appeared within the timeout.
std::optional<ArgvDump> WaitForArgvDump(
    const std::filesystem::path& path,
    std::chrono::milliseconds timeout = std::chrono::seconds(10));

}  // namespace testing_support
