#include "update/installed_file.h"

#include "platform/file_system.h"
#include "update/zip_crc32.h"

std::optional<std::uint64_t> InstalledFileSize(const std::string& path) {
  // A folder counts as no file at all.
  if (platform::IsFolder(path)) return std::nullopt;
  const std::optional<platform::ReadableFile> file = platform::ReadableFile::Open(path);
  return file ? file->Size() : std::nullopt;
}

bool InstalledFileCheck::hasCrc(const std::string& path, std::uint32_t crc,
                                const std::function<bool(std::uint64_t)>& onRead) {
  const std::optional<platform::ReadableFile> file = platform::ReadableFile::Open(path);
  if (!file) return false;
  // The buffer is allocated on first use and kept for later checks on the same object; each read
  // overwrites what it uses.
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<unsigned char[]>(kBufferSize);
  std::uint32_t actual = 0;
  for (std::uint64_t offset = 0;;) {
    const std::optional<std::size_t> got = file->ReadAt(offset, buffer_.get(), kBufferSize);
    if (!got) return false;
    // A zero-length read marks the end of the file.
    if (*got == 0) break;
    actual = ZipCrc32(actual, {buffer_.get(), *got});
    offset += *got;
    // onRead runs after each piece is hashed, so progress reflects bytes already checked.
    if (!onRead(*got)) return false;
  }
  return actual == crc;
}
