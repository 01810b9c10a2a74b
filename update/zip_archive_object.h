// The archive behind a handle: the reader, the one-entry cache, the password, the base folder for
// relative targets and the extraction buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/whole_files.h"
#include "update/background_digest.h"
#include "update/zip_archive.h"
#include "update/zip_reader.h"

class ZipArchiveObject {
 public:
  // password may be null; baseFolder ends in a separator unless it is empty.
  ZipArchiveObject(std::unique_ptr<ZipReader> reader, const char* password, std::string baseFolder);

  ZipResult entryInfo(std::int32_t index, ZipEntryInfo* info);
  ZipResult extractEntry(std::int32_t index, const std::string& target,
                         const platform::Sha256Digest* expected);
  ZipResult directoryEntry(std::int32_t index, ZipDirectoryEntry* entry) const;
  std::uint64_t directoryOffset() const { return reader_->directory().offset; }
  // Puts the checked file held back in place, once its digest is known.
  ZipResult settle();

 private:
  // Each of the two blocks of the extraction buffer: one is written and hashed while the other
  // is filled.
  static constexpr std::size_t kBufferSize = 256 * 1024;

  ZipResult describe(std::int32_t index, ZipEntryInfo* info);
  // Sets path to the full path that target stands for and makes its folders. ZR_NOFILE when it
  // would lead outside the folder named or through a link, is too long, or a folder cannot be made.
  ZipResult makeFolders(const std::string& target, bool directory, std::string* path) const;
  // Writes the file entry to path, whose folder exists by now.
  ZipResult writeFile(std::int32_t index, const ZipEntryInfo& info, const std::string& path,
                      const platform::Sha256Digest* expected);
  // settle() once the held file's last block is known to be hashed.
  ZipResult putHeldInPlace();

  // A checked file whose data is written and whose digest may still be under way. It takes its
  // place once the next entry's first block is handed over (by then its own last block is
  // hashed), so that hashing it overlaps with inflating that block; and before anything of the
  // next entry touches its path.
  struct HeldFile {
    platform::ReplacementFile file;
    std::string path;
    platform::Sha256Digest expected;
    std::unique_ptr<platform::Sha256> sha;  // on the heap: the digest thread holds its address
    std::uint64_t accessTime = 0;
    std::uint64_t writeTime = 0;
  };

  std::unique_ptr<ZipReader> reader_;
  std::int32_t cachedIndex_ = -1;
  ZipEntryInfo cached_;
  std::optional<std::string> password_;
  std::string baseFolder_;
  std::unique_ptr<unsigned char[]> buffer_;  // made at the first extraction, kept until closing
  std::size_t turn_ = 0;                     // the block of the buffer to fill next
  std::optional<HeldFile> held_;
  // Made at the first extraction that is checked; goes before the buffer and the held file's
  // digest it works on.
  std::unique_ptr<BackgroundDigest> digest_;
};
