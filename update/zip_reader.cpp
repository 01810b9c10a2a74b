#include "update/zip_reader.h"

#include <algorithm>
#include <limits>

#include "update/zip_local_header.h"

namespace {

constexpr std::uint32_t kFlagEncrypted = 0x0001;
constexpr std::uint32_t kFlagDataDescriptor = 0x0008;
constexpr std::uint32_t kMethodStored = 0;
constexpr std::uint32_t kMethodDeflated = 8;
constexpr std::size_t kSmallestCentralRecord = 46;

std::optional<ZipDirectoryPlace> FindDirectory(const ZipSource& source) {
  const std::uint64_t size = source.size();
  std::uint64_t tailOffset = size > kZipTailSize ? size - kZipTailSize : 0;
  for (;;) {
    std::vector<unsigned char> tail(static_cast<std::size_t>(size - tailOffset));
    if (source.readAt(tailOffset, tail.data(), tail.size()) != tail.size()) return std::nullopt;
    const ZipEndRecords records = FindEndRecords(tail, tailOffset);
    if (records.status == ZipEndRecords::Status::kFound) return records.place;
    if (records.status != ZipEndRecords::Status::kNeedMore || records.needFrom >= tailOffset ||
        size - records.needFrom > kZipMaxTailSize) {
      return std::nullopt;
    }
    tailOffset = records.needFrom;
  }
}

}  // namespace

std::unique_ptr<ZipReader> ZipReader::Open(std::unique_ptr<ZipSource> source) {
  if (!source) return nullptr;
  const std::optional<ZipDirectoryPlace> place = FindDirectory(*source);
  if (!place ||
      place->count > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
    return nullptr;
  }
  // Every record is walked once here, so that the count can be trusted and any entry found at once.
  std::vector<std::uint64_t> records;
  records.reserve(
      static_cast<std::size_t>(std::min(place->count, place->size / kSmallestCentralRecord)));
  const std::uint64_t end = place->offset + place->size;
  std::uint64_t at = place->offset;
  for (std::uint64_t index = 0; index < place->count; ++index) {
    records.push_back(at);
    if (ReadCentralEntry(*source, at, end, nullptr, &at) != ZR_OK) return nullptr;
  }
  if (at != end) return nullptr;
  return std::unique_ptr<ZipReader>(new ZipReader(std::move(source), *place, std::move(records)));
}

ZipReader::ZipReader(std::unique_ptr<ZipSource> source, const ZipDirectoryPlace& place,
                     std::vector<std::uint64_t> records)
    : source_(std::move(source)), place_(place), records_(std::move(records)) {}

ZipReader::~ZipReader() {
  closeEntry();
}

ZipResult ZipReader::readCentral(std::int32_t index, ZipCentralEntry* entry) const {
  if (index < 0 || index >= count()) return ZR_ARGS;
  std::uint64_t next = 0;
  return ReadCentralEntry(*source_, records_[static_cast<std::size_t>(index)],
                          place_.offset + place_.size, entry, &next);
}

ZipResult ZipReader::readHeader(std::int32_t index, ZipEntryHeader* header) {
  closeEntry();
  if (const ZipResult result = readCentral(index, &header->central); result != ZR_OK) {
    return result;
  }
  if (header->central.nameBytes.size() >= kZipMaxPathChars) return ZR_NOFILE;
  ZipLocalHeader local;
  if (const ZipResult result = ReadLocalHeader(*source_, header->central, place_.offset, &local);
      result != ZR_OK) {
    return result;
  }
  header->localExtraField = std::move(local.extraField);
  return ZR_OK;
}

ZipResult ZipReader::openEntry(std::int32_t index, const char* password) {
  closeEntry();
  ZipCentralEntry central;
  if (const ZipResult result = readCentral(index, &central); result != ZR_OK) return result;
  if (central.method != kMethodStored && central.method != kMethodDeflated) return ZR_FLATE;
  ZipLocalHeader local;
  if (const ZipResult result = ReadLocalHeader(*source_, central, place_.offset, &local);
      result != ZR_OK) {
    return result;
  }
  ZipEntryData data;
  data.offset = local.dataOffset;
  data.compressedSize = central.compressedSize;
  data.uncompressedSize = central.uncompressedSize;
  data.crc = central.crc;
  data.deflated = central.method == kMethodDeflated;
  data.encrypted = (central.flags & kFlagEncrypted) != 0;
  // With a data descriptor the CRC was not known when the header was encrypted, so the check
  // byte is the high byte of the MS-DOS time instead.
  data.passwordCheck = static_cast<unsigned char>((central.flags & kFlagDataDescriptor) != 0
                                                      ? (central.dosDateTime >> 8)
                                                      : (central.crc >> 24));

  entryOpen_ = true;
  const ZipResult result = stream_.begin(*source_, data, password);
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
