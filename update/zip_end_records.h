// The records at an archive's end that say where its central directory lies: the end record, and
// for zip64 archives the zip64 end record and its locator in front of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "update/zip_format.h"

// Enough of an archive's end for the end record with the longest comment and the zip64 records.
constexpr std::size_t kZipTailSize = kZipEndSize + kZipMax16 + kZip64LocatorSize + kZip64EndSize;
// The zip64 end record may carry extensible data; a tail longer than this is no package of ours.
constexpr std::uint64_t kZipMaxTailSize = kZipTailSize + (1 << 20);

struct ZipDirectoryPlace {
  std::uint64_t offset = 0;  // of the first central-directory record, where it really is
  std::uint64_t size = 0;
  std::uint64_t count = 0;
  // Bytes in front of the archive (a self-extracting stub): every offset the records state lies
  // this much further on.
  std::uint64_t shift = 0;
};

struct ZipEndRecords {
  enum class Status {
    kFound,
    kNeedMore,  // a zip64 record lies before the tail: read the tail again from needFrom
    kNotAnArchive,
  };
  Status status = Status::kNotAnArchive;
  ZipDirectoryPlace place;
  std::uint64_t needFrom = 0;
};

// tail holds the archive's last bytes, from tailOffset to the end. An end record counts only when
// its comment reaches exactly to the end and everything it says agrees: the zip64 records where
// its locator points, and a central directory that ends right where the end records begin. So the
// bytes of a signature inside a name or a comment are never taken for a record. A directory that
// lies further on than the plain end record says (bytes in front of the archive) is found there,
// as common readers find it; a locator with no zip64 record where it points is a name's bytes.
ZipEndRecords FindEndRecords(std::span<const unsigned char> tail, std::uint64_t tailOffset);

// The archive's bytes from an offset to its end; nothing when they cannot be had.
using ZipTailReader = std::function<std::optional<std::vector<unsigned char>>(std::uint64_t from)>;

// FindEndRecords over an archive of `size` bytes: its last kZipTailSize bytes first, and again
// from further back while a zip64 record lies before what was read (no further than
// kZipMaxTailSize from the end). Nothing when reading failed; else kFound or kNotAnArchive.
std::optional<ZipEndRecords> LocateEndRecords(std::uint64_t size, const ZipTailReader& read);
