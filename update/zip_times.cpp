#include "update/zip_times.h"

#include <algorithm>
#include <ctime>
#include <utility>

#include "update/zip_bytes.h"

namespace {

constexpr unsigned char kFlagWrite = 0x01;
constexpr unsigned char kFlagAccess = 0x02;
constexpr unsigned char kFlagCreation = 0x04;

}  // namespace

std::uint64_t UnixTimeToFileTime(std::int64_t seconds) {
  return static_cast<std::uint64_t>(seconds * 10000000 + 116444736000000000);
}

std::uint64_t DosDateTimeToFileTime(std::uint32_t dosDateTime) {
  const std::uint32_t date = dosDateTime >> 16;
  const std::uint32_t time = dosDateTime & 0xFFFF;
  const std::uint32_t month = (date >> 5) & 0x0F;
  const std::uint32_t day = date & 0x1F;
  // An impossible date or time (all zeros, as some tools write) is no time at all.
  if (month < 1 || month > 12 || day < 1 || (time >> 11) > 23 || ((time >> 5) & 0x3F) > 59 ||
      (time & 0x1F) > 29) {
    return 0;
  }
  std::tm local{};
  local.tm_year = static_cast<int>(80 + (date >> 9));
  local.tm_mon = static_cast<int>(month) - 1;
  local.tm_mday = static_cast<int>(day);
  local.tm_hour = static_cast<int>(time >> 11);
  local.tm_min = static_cast<int>((time >> 5) & 0x3F);
  local.tm_sec = static_cast<int>((time & 0x1F) * 2);
  local.tm_isdst = -1;  // the offset in force on that date, not today's
  const std::time_t seconds = std::mktime(&local);
  if (seconds == static_cast<std::time_t>(-1)) return 0;
  return UnixTimeToFileTime(seconds);
}

EntryTimes ReadEntryTimes(std::uint32_t dosDateTime, std::span<const unsigned char> extra) {
  const std::uint64_t dosTime = DosDateTimeToFileTime(dosDateTime);
  EntryTimes times{dosTime, dosTime, dosTime};
  // The extra field is a run of blocks: a 2-byte tag, a 2-byte data size, the data.
  std::size_t at = 0;
  while (at + 4 < extra.size()) {
    const std::size_t dataSize = ReadLittleEndian(extra.subspan(at + 2, 2));
    if (extra[at] != 'U' || extra[at + 1] != 'T') {
      at += 4 + dataSize;
      continue;
    }
    // Only times wholly inside both this block and the field are read.
    const std::size_t end = std::min(extra.size(), at + 4 + dataSize);
    const unsigned char flags = extra[at + 4];
    std::size_t next = at + 5;
    for (const auto& [flag, target] :
         {std::pair{kFlagWrite, &times.write}, std::pair{kFlagAccess, &times.access},
          std::pair{kFlagCreation, &times.creation}}) {
      if ((flags & flag) == 0) continue;
      if (next + 4 > end) break;
      const auto seconds = static_cast<std::int32_t>(ReadLittleEndian(extra.subspan(next, 4)));
      *target = UnixTimeToFileTime(seconds);
      next += 4;
    }
    break;
  }
  return times;
}
