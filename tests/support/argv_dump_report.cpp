/*
 * Reads the reports written by the argument recorders. Each reader waits for the report file to
 * appear, splits it into NUL-ended records, and maps the fixed records onto the fields of ArgvDump
 * or WindowsArgvDump, with the remaining records as argv. A missing report, or one with too few
 * records, gives nothing.
 */
#include "tests/support/argv_dump_report.h"

#include "tests/support/launcher_process.h"
#include "tests/support/temp_dir.h"

namespace testing_support {
namespace {

// The NUL-ended records of the report, once it appeared.
std::vector<std::string> WaitForRecords(const std::filesystem::path& path,
                                        std::chrono::milliseconds timeout) {
  if (!WaitUntil([&] { return std::filesystem::exists(path); }, timeout)) return {};
  const std::string bytes = ReadFile(path);
  std::vector<std::string> records;
  for (std::size_t start = 0; start < bytes.size();) {
    const std::size_t end = bytes.find('\0', start);
    // A trailing part with no NUL is dropped, so only whole records count.
    if (end == std::string::npos) break;
    records.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  return records;
}

}  // namespace

std::optional<ArgvDump> WaitForArgvDump(const std::filesystem::path& path,
                                        std::chrono::milliseconds timeout) {
  const std::vector<std::string> records = WaitForRecords(path, timeout);
  // Four fixed records come before argv: the working folder, the descriptors, the blocked signals
  // and the ignored signals.
  if (records.size() < 4) return std::nullopt;
  return ArgvDump{records[0], records[1], records[2], records[3],
                  std::vector<std::string>(records.begin() + 4, records.end())};
}

std::optional<WindowsArgvDump> WaitForWindowsArgvDump(const std::filesystem::path& path,
                                                      std::chrono::milliseconds timeout) {
  const std::vector<std::string> records = WaitForRecords(path, timeout);
  if (records.size() < 3) return std::nullopt;
  return WindowsArgvDump{records[0], records[1],
                         std::vector<std::string>(records.begin() + 2, records.end())};
}

}  // namespace testing_support
