#include "update/zip_reader.h"

#include <algorithm>
#include <limits>

#include "update/zip_format.h"
#include "update/zip_local_header.h"

namespace {

// Where an entry's bytes start, and the least they take: a local header with the central record's
// name, and the data.
struct Extent {
  std::uint64_t start = 0;
  std::uint64_t leastEnd = 0;
  std::uint64_t index = 0;
};

constexpr std::uint64_t kUnreachable = std::numeric_limits<std::uint64_t>::max();

Extent ExtentOf(const ZipCentralEntry& central, std::uint64_t shift, std::uint64_t index) {
  const std::uint64_t start = central.localHeaderOffset + shift;
  const std::uint64_t header = kZipLocalHeaderSize + central.nameBytes.size();
  // Sums past 64 bits cannot lie inside any archive.
  if (start < shift || start > kUnreachable - header ||
      central.compressedSize > kUnreachable - header - start) {
    return {kUnreachable, kUnreachable, index};
  }
  return {start, start + header + central.compressedSize, index};
}

// Each entry's bytes must end by where the next entry starts and the last by the directory: data
// shared by several records (the classic zip bomb) or reaching into the directory is refused.
// Returns, by index, where each entry's bytes must end; nothing when two overlap.
std::vector<std::uint64_t> DataLimits(std::vector<Extent> extents, std::uint64_t directory) {
  std::sort(extents.begin(), extents.end(),
            [](const Extent& a, const Extent& b) { return a.start < b.start; });
  std::vector<std::uint64_t> limits(extents.size());
  for (std::size_t i = 0; i < extents.size(); ++i) {
    const std::uint64_t limit = i + 1 < extents.size() ? extents[i + 1].start : directory;
    if (extents[i].leastEnd > limit) return {};
    limits[static_cast<std::size_t>(extents[i].index)] = limit;
  }
  return limits;
}

std::optional<ZipDirectoryPlace> FindDirectory(const ZipSource& source) {
  const std::uint64_t size = source.size();
  const std::optional<ZipEndRecords> records =
      LocateEndRecords(size, [&](std::uint64_t from) -> std::optional<std::vector<unsigned char>> {
        std::vector<unsigned char> tail(static_cast<std::size_t>(size - from));
        if (source.readAt(from, tail.data(), tail.size()) != tail.size()) return std::nullopt;
        return tail;
      });
  if (!records || records->status != ZipEndRecords::Status::kFound) return std::nullopt;
  return records->place;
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
  const auto count =
      static_cast<std::size_t>(std::min(place->count, place->size / kZipCentralRecordSize));
  std::vector<std::uint64_t> records;
  std::vector<Extent> extents;
  records.reserve(count);
  extents.reserve(count);
  const std::uint64_t end = place->offset + place->size;
  std::uint64_t at = place->offset;
  ZipCentralEntry central;
  for (std::uint64_t index = 0; index < place->count; ++index) {
    records.push_back(at);
    if (ReadCentralEntry(*source, at, end, &central, &at) != ZR_OK) return nullptr;
    extents.push_back(ExtentOf(central, place->shift, index));
  }
  if (at != end) return nullptr;
  std::vector<std::uint64_t> limits = DataLimits(std::move(extents), place->offset);
  if (limits.size() != records.size()) return nullptr;
  return std::unique_ptr<ZipReader>(
      new ZipReader(std::move(source), *place, std::move(records), std::move(limits)));
}

ZipReader::ZipReader(std::unique_ptr<ZipSource> source, const ZipDirectoryPlace& place,
                     std::vector<std::uint64_t> records, std::vector<std::uint64_t> limits)
    : source_(std::move(source)),
      place_(place),
      records_(std::move(records)),
      limits_(std::move(limits)) {}

ZipReader::~ZipReader() {
  closeEntry();
}

ZipResult ZipReader::readCentral(std::int32_t index, ZipCentralEntry* entry) const {
  if (index < 0 || index >= count()) return ZR_ARGS;
  std::uint64_t next = 0;
  const ZipResult result = ReadCentralEntry(*source_, records_[static_cast<std::size_t>(index)],
                                            place_.offset + place_.size, entry, &next);
  // Where the entry really is; Open has made sure the sum fits.
  if (result == ZR_OK) entry->localHeaderOffset += place_.shift;
  return result;
}

ZipResult ZipReader::readHeader(std::int32_t index, ZipEntryHeader* header) {
  closeEntry();
  if (const ZipResult result = readCentral(index, &header->central); result != ZR_OK) {
    return result;
  }
  if (header->central.nameBytes.size() >= kZipMaxPathChars) return ZR_NOFILE;
  ZipLocalHeader local;
  if (const ZipResult result = ReadLocalHeader(*source_, header->central, limitOf(index), &local);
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
  if (central.method != kZipMethodStored && central.method != kZipMethodDeflated) return ZR_FLATE;
  ZipLocalHeader local;
  if (const ZipResult result = ReadLocalHeader(*source_, central, limitOf(index), &local);
      result != ZR_OK) {
    return result;
  }
  ZipEntryData data;
  data.offset = local.dataOffset;
  data.compressedSize = central.compressedSize;
  data.uncompressedSize = central.uncompressedSize;
  data.crc = central.crc;
  data.deflated = central.method == kZipMethodDeflated;
  data.encrypted = (central.flags & kZipFlagEncrypted) != 0;
  // With a data descriptor the CRC was not known when the header was encrypted, so the check
  // byte is the high byte of the MS-DOS time instead.
  data.passwordCheck = static_cast<unsigned char>((central.flags & kZipFlagDataDescriptor) != 0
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
