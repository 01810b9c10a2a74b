// What the argument recorders, argv_dump and its Windows twin win_argv_dump, report about how
// they were started.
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

// What the Windows program win_argv_dump reports: the command line it received, its working
// folder, and the arguments CommandLineToArgvW splits from the line, argv[0] included (UTF-8).
struct WindowsArgvDump {
  std::string commandLine;
  std::string workingFolder;
  std::vector<std::string> argv;
};

std::optional<WindowsArgvDump> WaitForWindowsArgvDump(
    const std::filesystem::path& path,
    std::chrono::milliseconds timeout = std::chrono::seconds(10));

}  // namespace testing_support
