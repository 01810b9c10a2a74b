#include "update/zip_reader.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace {

constexpr unsigned long kFlagEncrypted = 0x0001;
constexpr unsigned long kFlagDataDescriptor = 0x0008;
constexpr unsigned long kFlagUtf8Name = 0x0800;
constexpr unsigned long kMethodStored = 0;

// minizip looks for the end-of-central-directory record anywhere but at offset 0, which is where
// an archive without entries has it. Such a file is that 22-byte record (signature, 16 bytes of
// zeros for disks, counts, directory size and offset, the comment's length) and its comment.
bool IsArchiveWithoutEntries(const platform::ReadableFile& file) {
  std::array<unsigned char, 22> record{};
  if (file.ReadAt(0, record.data(), record.size()) != record.size()) return false;
  if (std::memcmp(record.data(), "PK\x05\x06", 4) != 0) return false;
  if (std::any_of(record.begin() + 4, record.begin() + 20, [](unsigned char b) { return b; })) {
    return false;
  }
  const std::size_t commentSize = record[20] | (record[21] << 8);
  unsigned char tail[2];
  return file.ReadAt(record.size() - 1 + commentSize, tail, sizeof tail) == std::size_t{1};
}

}  // namespace

void ZipReader::ArchiveCloser::operator()(void* archive) const {
  unzClose(archive);
}

std::unique_ptr<ZipReader> ZipReader::Open(const std::string& path) {
  std::optional<platform::ReadableFile> file = platform::ReadableFile::Open(path);
  if (!file) return nullptr;
  Archive archive(unzOpen64(path.c_str()));
  if (!archive) {
    if (!IsArchiveWithoutEntries(*file)) return nullptr;
    return std::unique_ptr<ZipReader>(new ZipReader(nullptr, std::move(*file), 0));
  }
  unz_global_info64 global{};
  if (unzGetGlobalInfo64(archive.get(), &global) != UNZ_OK ||
      global.number_entry > static_cast<ZPOS64_T>(std::numeric_limits<std::int32_t>::max())) {
    return nullptr;
  }
  return std::unique_ptr<ZipReader>(new ZipReader(std::move(archive), std::move(*file),
                                                  static_cast<std::int32_t>(global.number_entry)));
}

ZipReader::ZipReader(Archive archive, platform::ReadableFile file, std::int32_t count)
    : archive_(std::move(archive)), file_(std::move(file)), count_(count) {}

ZipReader::~ZipReader() {
  closeEntry();
}

ZipResult ZipReader::moveTo(std::int32_t index) {
  // The central directory can only be walked forwards: an earlier entry means starting over.
  if (current_ < 0 || index < current_) {
    current_ = -1;
    if (unzGoToFirstFile(archive_.get()) != UNZ_OK) return ZR_CORRUPT;
    current_ = 0;
  }
  while (current_ < index) {
    if (unzGoToNextFile(archive_.get()) != UNZ_OK) {
      current_ = -1;
      return ZR_CORRUPT;
    }
    ++current_;
  }
  return ZR_OK;
}

ZipResult ZipReader::openLocalHeader() {
  return unzOpenCurrentFile2(archive_.get(), nullptr, nullptr, 1) == UNZ_OK ? ZR_OK : ZR_CORRUPT;
}

ZipResult ZipReader::readHeader(std::int32_t index, ZipEntryHeader* header) {
  closeEntry();
  if (const ZipResult result = moveTo(index); result != ZR_OK) return result;

  unz_file_info64 info{};
  char name[kZipMaxPathChars];
  if (unzGetCurrentFileInfo64(archive_.get(), &info, name, sizeof name, nullptr, 0, nullptr, 0) !=
      UNZ_OK) {
    return ZR_CORRUPT;
  }
  if (info.size_filename >= sizeof name) return ZR_NOFILE;
  header->nameBytes.assign(name, info.size_filename);
  header->utf8Name = (info.flag & kFlagUtf8Name) != 0;
  header->versionMadeBy = static_cast<std::uint32_t>(info.version);
  header->externalAttributes = static_cast<std::uint32_t>(info.external_fa);
  header->dosDateTime = static_cast<std::uint32_t>(info.dosDate);
  header->compressedSize = info.compressed_size;
  header->uncompressedSize = info.uncompressed_size;

  if (const ZipResult result = openLocalHeader(); result != ZR_OK) return result;
  const int extraSize = unzGetLocalExtrafield(archive_.get(), nullptr, 0);
  header->localExtraField.resize(extraSize > 0 ? static_cast<std::size_t>(extraSize) : 0);
  const int extraRead = extraSize > 0
                            ? unzGetLocalExtrafield(archive_.get(), header->localExtraField.data(),
                                                    static_cast<unsigned>(extraSize))
                            : extraSize;
  unzCloseCurrentFile(archive_.get());
  return extraRead == extraSize ? ZR_OK : ZR_READ;
}

ZipResult ZipReader::openEntry(std::int32_t index, const char* password) {
  closeEntry();
  if (const ZipResult result = moveTo(index); result != ZR_OK) return result;
  unz_file_info64 info{};
  if (unzGetCurrentFileInfo64(archive_.get(), &info, nullptr, 0, nullptr, 0, nullptr, 0) !=
      UNZ_OK) {
    return ZR_CORRUPT;
  }
  if (info.compression_method != kMethodStored && info.compression_method != Z_DEFLATED) {
    return ZR_FLATE;
  }
  if (const ZipResult result = openLocalHeader(); result != ZR_OK) return result;
  ZipEntryData data;
  data.offset = unzGetCurrentFileZStreamPos64(archive_.get());
  unzCloseCurrentFile(archive_.get());
  data.compressedSize = info.compressed_size;
  data.uncompressedSize = info.uncompressed_size;
  data.crc = static_cast<std::uint32_t>(info.crc);
  data.deflated = info.compression_method == Z_DEFLATED;
  data.encrypted = (info.flag & kFlagEncrypted) != 0;
  // With a data descriptor the CRC was not known when the header was encrypted, so the check
  // byte is the high byte of the MS-DOS time instead.
  data.passwordCheck = static_cast<unsigned char>(
      (info.flag & kFlagDataDescriptor) != 0 ? (info.dosDate >> 8) : (info.crc >> 24));

  entryOpen_ = true;
  const ZipResult result = stream_.begin(file_, data, password);
  if (result != ZR_OK) closeEntry();
  return result;
}

ZipResult ZipReader::readEntry(std::span<unsigned char> buffer, std::size_t* count) {
  *count = 0;
  if (!entryOpen_) return ZR_ARGS;
  return stream_.read(buffer, count);
}

ZipResult ZipReader::closeEntry() {
  if (!entryOpen_) return ZR_OK;
  entryOpen_ = false;
  return stream_.end();
}
