#include "update/zip_end_records.h"

#include "update/zip_bytes.h"
#include "update/zip_format.h"

namespace {

// A field of the plain end record agrees with the zip64 value when it holds it or says "see zip64".
bool Agrees(std::uint64_t plain, std::uint64_t max, std::uint64_t zip64) {
  return plain == max || plain == zip64;
}

ZipEndRecords Found(std::uint64_t offset, std::uint64_t size, std::uint64_t count) {
  return {ZipEndRecords::Status::kFound, {offset, size, count}, 0};
}

ZipEndRecords NeedMore(std::uint64_t from) {
  return {ZipEndRecords::Status::kNeedMore, {}, from};
}

constexpr ZipEndRecords kNoRecords{};

// The zip64 records for the end record at `end` (an offset in the archive), checked against it.
ZipEndRecords ReadZip64(std::span<const unsigned char> tail, std::uint64_t tailOffset,
                        std::uint64_t end, const unsigned char* record) {
  const unsigned char* locator = tail.data() + (end - kZip64LocatorSize - tailOffset);
  const std::uint64_t zip64End = ReadLe64(locator + 8);
  // One disk only: the zip64 end record's disk is 0, and the count of disks 0 or 1.
  if (ReadLe32(locator + 4) != 0 || ReadLe32(locator + 16) > 1) return kNoRecords;
  if (end < kZip64LocatorSize + kZip64EndSize ||
      zip64End > end - kZip64LocatorSize - kZip64EndSize) {
    return kNoRecords;
  }
  if (zip64End < tailOffset) return NeedMore(zip64End);
  const unsigned char* zip64 = tail.data() + (zip64End - tailOffset);
  // Its size field counts what follows it; the record (with any extensible data) fills the space
  // up to the locator exactly.
  if (!HasZipSignature(zip64, kZip64EndSignature) ||
      ReadLe64(zip64 + 4) != end - kZip64LocatorSize - zip64End - 12) {
    return kNoRecords;
  }
  const std::uint64_t onDisk = ReadLe64(zip64 + 24);
  const std::uint64_t count = ReadLe64(zip64 + 32);
  const std::uint64_t size = ReadLe64(zip64 + 40);
  const std::uint64_t offset = ReadLe64(zip64 + 48);
  if (ReadLe32(zip64 + 16) != 0 || ReadLe32(zip64 + 20) != 0 || onDisk != count) return kNoRecords;
  if (!Agrees(ReadLe16(record + 4), kZipMax16, 0) || !Agrees(ReadLe16(record + 6), kZipMax16, 0) ||
      !Agrees(ReadLe16(record + 8), kZipMax16, count) ||
      !Agrees(ReadLe16(record + 10), kZipMax16, count) ||
      !Agrees(ReadLe32(record + 12), kZipMax32, size) ||
      !Agrees(ReadLe32(record + 16), kZipMax32, offset)) {
    return kNoRecords;
  }
  if (offset > zip64End || size != zip64End - offset) return kNoRecords;
  return Found(offset, size, count);
}

// The plain end record at `end`, alone: a directory that ends right where the record begins.
ZipEndRecords ReadPlain(const unsigned char* record, std::uint64_t end) {
  const std::uint64_t count = ReadLe16(record + 10);
  const std::uint64_t size = ReadLe32(record + 12);
  const std::uint64_t stated = ReadLe32(record + 16);
  if (ReadLe16(record + 4) != 0 || ReadLe16(record + 6) != 0 || ReadLe16(record + 8) != count ||
      size > end || stated > end - size) {
    return kNoRecords;
  }
  ZipEndRecords found = Found(end - size, size, count);
  found.place.shift = end - size - stated;
  return found;
}

}  // namespace

ZipEndRecords FindEndRecords(std::span<const unsigned char> tail, std::uint64_t tailOffset) {
  if (tail.size() < kZipEndSize) return kNoRecords;
  const std::size_t lowest =
      tail.size() > kZipEndSize + kZipMax16 ? tail.size() - kZipEndSize - kZipMax16 : 0;
  // A directory further on than its end record says is taken only when no record reads exactly:
  // a record in another's comment may well say "nothing, at offset 0".
  ZipEndRecords shifted = kNoRecords;
  // From the end backwards: the end record with the longest comment comes last.
  for (std::size_t at = tail.size() - kZipEndSize + 1; at-- > lowest;) {
    const unsigned char* record = tail.data() + at;
    if (!HasZipSignature(record, kZipEndSignature) ||
        at + kZipEndSize + ReadLe16(record + 20) != tail.size()) {
      continue;
    }
    const std::uint64_t end = tailOffset + at;
    const ZipEndRecords plain = ReadPlain(record, end);
    // A directory that reaches the end record holds the bytes before it, whatever they look like.
    if (plain.status == ZipEndRecords::Status::kFound && plain.place.shift == 0) return plain;
    if (at < kZip64LocatorSize && tailOffset > 0) {
      return NeedMore(
          end < kZip64LocatorSize + kZip64EndSize ? 0 : end - kZip64LocatorSize - kZip64EndSize);
    }
    if (at >= kZip64LocatorSize &&
        HasZipSignature(record - kZip64LocatorSize, kZip64LocatorSignature)) {
      const ZipEndRecords zip64 = ReadZip64(tail, tailOffset, end, record);
      if (zip64.status != ZipEndRecords::Status::kNotAnArchive) return zip64;
    }
    if (plain.status == ZipEndRecords::Status::kFound && plain.place.count > 0 &&
        shifted.status != ZipEndRecords::Status::kFound) {
      shifted = plain;
    }
  }
  return shifted;
}

std::optional<ZipEndRecords> LocateEndRecords(std::uint64_t size, const ZipTailReader& read) {
  std::uint64_t tailOffset = size > kZipTailSize ? size - kZipTailSize : 0;
  for (;;) {
    const std::optional<std::vector<unsigned char>> tail = read(tailOffset);
    if (!tail || tail->size() != size - tailOffset) return std::nullopt;
    const ZipEndRecords records = FindEndRecords(*tail, tailOffset);
    if (records.status == ZipEndRecords::Status::kFound) return records;
    if (records.status != ZipEndRecords::Status::kNeedMore || records.needFrom >= tailOffset ||
        size - records.needFrom > kZipMaxTailSize) {
      return kNoRecords;
    }
    tailOffset = records.needFrom;
  }
}
