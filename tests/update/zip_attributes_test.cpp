// Platform attributes and permission bits from an entry's host system and external attributes.
#include <gtest/gtest.h>

#include <vector>

#include "tests/update/zip_fixture.h"
#include "update/zip_archive.h"
#include "update/zip_attributes.h"

namespace {

using zip_fixture::MadeBy;
using zip_fixture::UnixMode;

TEST(ZipAttributes, MapsHostsAndModes) {
  struct Case {
    std::uint32_t host;
    std::uint32_t external;
    std::uint32_t attributes;
    std::uint32_t unixMode;
  };
  constexpr std::uint32_t RO = kZipAttrReadOnly, DIR = kZipAttrDirectory, ARC = kZipAttrArchive;
  const std::vector<Case> cases = {
      {0, 0x10, DIR, 0},  // MS-DOS folder
      {0, 0x21, RO | ARC, 0},
      {11, 0x26 | UnixMode(0100644), kZipAttrHidden | kZipAttrSystem | ARC, 0},  // low byte wins
      {14, 0x00, 0, 0},
      {3, UnixMode(0100644), ARC, 0644},
      {3, UnixMode(0100444), RO | ARC, 0444},
      {3, UnixMode(0100755), ARC, 0755},
      {3, UnixMode(0104755), ARC, 0755},  // set-user-ID never comes along
      {3, UnixMode(0040755) | 0x10, DIR | ARC, 0755},
      {3, UnixMode(0120777), ARC, 0777},  // a link is written as a file
      {3, UnixMode(0060644), ARC, 0644},  // a block device too, not a folder
      {3, UnixMode(0140755), ARC, 0755},  // and a socket
      {10, 0, RO | ARC, 0},               // NTFS with no mode: read-only
      {19, UnixMode(0100755), ARC, 0},    // macOS: modes only from Unix proper
  };
  for (const Case& c : cases) {
    const EntryAttributes mapped = MapEntryAttributes(MadeBy(c.host), c.external);
    EXPECT_EQ(mapped.attributes, c.attributes) << "host " << c.host << " ext " << c.external;
    EXPECT_EQ(mapped.unixMode, c.unixMode) << "host " << c.host << " ext " << c.external;
  }
}

}  // namespace
