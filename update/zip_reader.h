// One archive file: minizip walks its central directory and checks each local header; the entry
// data is read straight from the file by ZipEntryStream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "update/zip_archive.h"
#include "update/zip_entry_stream.h"

// One entry's facts from its central-directory record and its local header.
struct ZipEntryHeader {
  std::string nameBytes;
  bool utf8Name = false;  // the general purpose flag's bit 11
  std::uint32_t versionMadeBy = 0;
  std::uint32_t externalAttributes = 0;
  std::uint32_t dosDateTime = 0;  // date in the upper, time in the lower 16 bits
  std::uint64_t compressedSize = 0;
  std::uint64_t uncompressedSize = 0;
  std::vector<unsigned char> localExtraField;
};

class ZipReader {
 public:
  // Null when the file cannot be opened or is no zip archive.
  static std::unique_ptr<ZipReader> Open(const std::string& path);
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  std::int32_t count() const { return count_; }

  // index must lie in [0, count). Names of kZipMaxPathChars bytes or more give ZR_NOFILE.
  ZipResult readHeader(std::int32_t index, ZipEntryHeader* header);

  // Opens entry index for reading, decrypting with password when it is not null.
  ZipResult openEntry(std::int32_t index, const char* password);
  // Up to buffer.size() bytes of the open entry's data; *count is 0 once the entry ended.
  ZipResult readEntry(std::span<unsigned char> buffer, std::size_t* count);
  // Closes the open entry. Fails unless its data ended exactly at the declared size with the
  // declared CRC-32; ZR_OK when no entry is open.
  ZipResult closeEntry();

 private:
  struct ArchiveCloser {
    void operator()(void* file) const;
  };
  using Archive = std::unique_ptr<void, ArchiveCloser>;

  ZipReader(Archive archive, platform::ReadableFile file, std::int32_t count);
  ZipResult moveTo(std::int32_t index);
  // Checks the current entry's local header against its central record (raw, so no password and
  // no decompression is involved) and leaves minizip's entry open for reading where its data is.
  ZipResult openLocalHeader();

  Archive archive_;  // null for an archive without entries
  platform::ReadableFile file_;
  std::int32_t count_ = 0;
  std::int32_t current_ = -1;  // minizip's current entry; -1 when unknown
  ZipEntryStream stream_;
  bool entryOpen_ = false;
};
