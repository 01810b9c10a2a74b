// One archive: its end records and central directory read strictly (zip64 included), each entry's
// local header checked against its central record, and entry data read by ZipEntryStream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "update/zip_archive.h"
#include "update/zip_central_entry.h"
#include "update/zip_end_records.h"
#include "update/zip_entry_stream.h"
#include "update/zip_source.h"

// One entry's facts from its central-directory record and its local header.
struct ZipEntryHeader {
  ZipCentralEntry central;
  std::vector<unsigned char> localExtraField;
};

class ZipReader {
 public:
  // Null when the source holds no zip archive: no end records that agree with each other, a
  // central directory that does not hold exactly the records they announce, or entries whose bytes
  // overlap each other or the directory.
  static std::unique_ptr<ZipReader> Open(std::unique_ptr<ZipSource> source);
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  std::int32_t count() const { return static_cast<std::int32_t>(records_.size()); }
  const ZipDirectoryPlace& directory() const { return place_; }

  // The central record alone, its local header's offset where the entry really is; index must lie
  // in [0, count).
  ZipResult readCentral(std::int32_t index, ZipCentralEntry* entry) const;
  // The central record and the local header. Names of kZipMaxPathChars bytes or more give
  // ZR_NOFILE.
  ZipResult readHeader(std::int32_t index, ZipEntryHeader* header);

  // Opens entry index for reading, decrypting with password when it is not null.
  ZipResult openEntry(std::int32_t index, const char* password);
  // Up to buffer.size() bytes of the open entry's data; *count is 0 once the entry ended.
  ZipResult readEntry(std::span<unsigned char> buffer, std::size_t* count);
  // Closes the open entry. Fails unless its data ended exactly at the declared size with the
  // declared CRC-32; ZR_OK when no entry is open.
  ZipResult closeEntry();

 private:
  ZipReader(std::unique_ptr<ZipSource> source, const ZipDirectoryPlace& place,
            std::vector<std::uint64_t> records, std::vector<std::uint64_t> limits);
  std::uint64_t limitOf(std::int32_t index) const {
    return limits_[static_cast<std::size_t>(index)];
  }

  std::unique_ptr<ZipSource> source_;
  ZipDirectoryPlace place_;
  std::vector<std::uint64_t> records_;  // where each central record starts
  std::vector<std::uint64_t> limits_;   // where each entry's bytes must end
  ZipEntryStream stream_;
  bool entryOpen_ = false;
};
