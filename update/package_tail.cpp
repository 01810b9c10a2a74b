#include "update/package_tail.h"

#include <algorithm>
#include <charconv>

#include "platform/ini_file.h"
#include "update/zip_end_records.h"

namespace {

constexpr char kSection[] = "Launcher";
constexpr char kKey[] = "PackageTailSize";
// Whatever config.ini says, the first request stays a request for a directory.
constexpr std::uint64_t kMostRemembered = 64 * 1024 * 1024;

}  // namespace

std::uint64_t FirstReadSize(const std::string& configPath) {
  const std::string text = platform::ReadIniString(configPath, kSection, kKey, "");
  std::uint64_t remembered = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), remembered);
  if (error != std::errc() || end != text.data() + text.size()) remembered = 0;
  remembered = std::min(remembered, kMostRemembered);
  // A release adds some entries; an eighth more, and the end records' room, hold them.
  return std::max<std::uint64_t>(kZipTailSize, remembered + remembered / 8 + kZipTailSize);
}

void RememberTailSize(const std::string& configPath, std::uint64_t tailBytes) {
  // Not kept, the next update costs a round trip more, nothing else.
  platform::WriteIniString(configPath, kSection, kKey, std::to_string(tailBytes));
}
