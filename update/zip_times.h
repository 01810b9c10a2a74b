// An entry's times: its MS-DOS date and time, replaced by the extended-timestamp block where
// present.
#pragma once

#include <cstdint>
#include <span>

struct EntryTimes {
  std::uint64_t access = 0;  // platform file times: 100 ns units since 1601-01-01 UTC
  std::uint64_t creation = 0;
  std::uint64_t write = 0;
};

// dosDateTime holds the date in its upper and the time in its lower 16 bits, as local time. 0 when
// the date cannot be converted.
std::uint64_t DosDateTimeToFileTime(std::uint32_t dosDateTime);

// A Unix time (seconds since 1970-01-01 UTC) as a platform file time.
std::uint64_t UnixTimeToFileTime(std::int64_t seconds);

EntryTimes ReadEntryTimes(std::uint32_t dosDateTime,
                          std::span<const unsigned char> localExtraField);
