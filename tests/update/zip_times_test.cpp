// Entry times: the MS-DOS date and time as local time, and the extended-timestamp block.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "tests/update/zip_fixture.h"
#include "update/zip_times.h"

namespace {

// Central European time, with its summer time, for the length of one test.
class CentralEuropeanTime : public ::testing::Test {
 protected:
  // Saves any TZ already set before overriding it, so TearDown can put it back. The POSIX zone
  // string puts standard time one hour east of UTC (the sign is inverted in that format) and
  // summer time from the last Sunday of March to the last Sunday of October, ending at 03:00.
  // tzset has to follow setenv, or the C library keeps converting local times with the previous
  // zone.
  void SetUp() override {
    if (const char* zone = getenv("TZ")) saved_ = zone;
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
  }
  // Restores the saved zone, or removes TZ if none was set, and calls tzset again so later tests
  // get the process's own zone.
  void TearDown() override {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  // Empty when TZ was not set at all, which is not the same as set to an empty value.
  std::optional<std::string> saved_;
};

// Packs an MS-DOS date and time: years since 1980 from bit 25, month from bit 21, day from bit 16,
// hour from bit 11, minute from bit 5, and seconds halved in the low five bits. For example,
// second 59 is stored as 29 and reads back as 58.
constexpr std::uint32_t DosDateTime(int year, int month, int day, int hour, int minute,
                                    int second) {
  return static_cast<std::uint32_t>(((year - 1980) << 25) | (month << 21) | (day << 16) |
                                    (hour << 11) | (minute << 5) | (second / 2));
}

TEST_F(CentralEuropeanTime, DosTimesAreLocalTimesWithTheOffsetOfTheirDate) {
  // 2021-06-15 12:30 CEST is 10:30 UTC; 2021-01-15 12:30 CET is 11:30 UTC.
  EXPECT_EQ(DosDateTimeToFileTime(DosDateTime(2021, 6, 15, 12, 30, 0)),
            UnixTimeToFileTime(1623753000));
  EXPECT_EQ(DosDateTimeToFileTime(DosDateTime(2021, 1, 15, 12, 30, 0)),
            UnixTimeToFileTime(1610710200));
  // An all-zero value decodes to month 0 and day 0, which is not a date.
  EXPECT_EQ(DosDateTimeToFileTime(0), 0u);  // no valid date: no time
}

TEST(ZipTimes, UnixTimesBecomeFileTimes) {
  // 116444736000000000 is the number of 100-nanosecond intervals from 1601-01-01 to 1970-01-01, so
  // Unix time 0 lands there.
  EXPECT_EQ(UnixTimeToFileTime(0), 116444736000000000u);
  // One second before the Unix epoch is 10,000,000 intervals earlier, so negative Unix times must
  // convert without wrapping.
  EXPECT_EQ(UnixTimeToFileTime(-1), 116444735990000000u);
}

// Writes the low `bytes` bytes of value, least significant first. For example, (0x1234, 2) gives
// "\x34\x12".
std::string LittleEndian(std::uint32_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

// One extra-field block as a zip stores it: a two-byte tag, a two-byte little-endian data length,
// then the data.
std::string Block(const std::string& tag, const std::string& data) {
  return tag + LittleEndian(static_cast<std::uint32_t>(data.size()), 2) + data;
}

// In the "UT" block, flag bit 1 is the modification time, bit 2 the access time and bit 4 the
// creation time. The present times follow in that order, so flags 0x07 with a, b, c give write t1,
// access t2, creation t3, and flags 0x05 with a, b give write t1, creation t2. Times not present
// keep the DOS time d. When the flags promise more than the block holds, the reader does not take
// the next block's bytes as a time. Cut to 7 bytes, the block keeps only two bytes of its time, so
// nothing is replaced.
TEST(ZipTimes, ExtendedTimestampReplacesThePresentTimesInFlagOrder) {
  const std::uint32_t dos = zip_fixture::kDosDateTime;
  const std::uint64_t d = DosDateTimeToFileTime(dos);
  const std::uint64_t t1 = UnixTimeToFileTime(1000000001);
  const std::uint64_t t2 = UnixTimeToFileTime(1000000002);
  const std::uint64_t t3 = UnixTimeToFileTime(1000000003);
  const std::string a = LittleEndian(1000000001, 4), b = LittleEndian(1000000002, 4),
                    c = LittleEndian(1000000003, 4);
  struct Case {
    const char* what;
    std::string extra;
    EntryTimes expected;  // access, creation, write
  };
  const std::vector<Case> cases = {
      {"no block", "", {d, d, d}},
      {"write only", Block("UT", "\x01" + a), {d, d, t1}},
      {"all three", Block("UT", "\x07" + a + b + c), {t2, t3, t1}},
      {"write and creation", Block("UT", std::string("\x05") + a + b), {d, t2, t1}},
      {"after another block",
       Block("ux", std::string(11, '\x01')) + Block("UT", "\x01" + a),
       {d, d, t1}},
      {"flags promise more than the block holds",
       Block("UT", "\x03" + a) + Block("zz", b),
       {d, d, t1}},
      {"cut off by the field's end", Block("UT", "\x01" + a).substr(0, 7), {d, d, d}},
      {"signed", Block("UT", "\x01" + LittleEndian(0xFFFFFFFF, 4)), {d, d, UnixTimeToFileTime(-1)}},
  };
  // ReadEntryTimes takes the extra field as unsigned bytes, so each case's string is copied into
  // one.
  for (const Case& c : cases) {
    const std::vector<unsigned char> extra(c.extra.begin(), c.extra.end());
    const EntryTimes times = ReadEntryTimes(dos, extra);
    EXPECT_EQ(times.access, c.expected.access) << c.what;
    EXPECT_EQ(times.creation, c.expected.creation) << c.what;
    EXPECT_EQ(times.write, c.expected.write) << c.what;
  }
}

}  // namespace
