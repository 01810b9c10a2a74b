#include "update/zip_end_records.h"

#include <cstring>

#include "update/zip_bytes.h"

namespace {

constexpr std::size_t kEndSize = 22;
constexpr std::size_t kLocatorSize = 20;
constexpr std::size_t kZip64EndSize = 56;
constexpr std::uint16_t kMax16 = 0xFFFF;
constexpr std::uint32_t kMax32 = 0xFFFFFFFF;

bool HasSignature(const unsigned char* bytes, const char* signature) {
  return std::memcmp(bytes, signature, 4) == 0;
}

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
  const unsigned char* locator = tail.data() + (end - kLocatorSize - tailOffset);
  const std::uint64_t zip64End = ReadLe64(locator + 8);
  // One disk only: the zip64 end record's disk is 0, and the count of disks 0 or 1.
  if (ReadLe32(locator + 4) != 0 || ReadLe32(locator + 16) > 1) return kNoRecords;
  if (end < kLocatorSize + kZip64EndSize || zip64End > end - kLocatorSize - kZip64EndSize) {
    return kNoRecords;
  }
  if (zip64End < tailOffset) return NeedMore(zip64End);
  const unsigned char* zip64 = tail.data() + (zip64End - tailOffset);
  // Its size field counts what follows it; the record (with any extensible data) fills the space
  // up to the locator exactly.
  if (!HasSignature(zip64, "PK\x06\x06") ||
      ReadLe64(zip64 + 4) != end - kLocatorSize - zip64End - 12) {
    return kNoRecords;
  }
  const std::uint64_t onDisk = ReadLe64(zip64 + 24);
  const std::uint64_t count = ReadLe64(zip64 + 32);
  const std::uint64_t size = ReadLe64(zip64 + 40);
  const std::uint64_t offset = ReadLe64(zip64 + 48);
  if (ReadLe32(zip64 + 16) != 0 || ReadLe32(zip64 + 20) != 0 || onDisk != count) return kNoRecords;
  if (!Agrees(ReadLe16(record + 4), kMax16, 0) || !Agrees(ReadLe16(record + 6), kMax16, 0) ||
      !Agrees(ReadLe16(record + 8), kMax16, count) ||
      !Agrees(ReadLe16(record + 10), kMax16, count) ||
      !Agrees(ReadLe32(record + 12), kMax32, size) ||
      !Agrees(ReadLe32(record + 16), kMax32, offset)) {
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
  if (tail.size() < kEndSize) return kNoRecords;
  const std::size_t lowest = tail.size() > kEndSize + kMax16 ? tail.size() - kEndSize - kMax16 : 0;
  // A directory further on than its end record says is taken only when no record reads exactly:
  // a record in another's comment may well say "nothing, at offset 0".
  ZipEndRecords shifted = kNoRecords;
  // From the end backwards: the end record with the longest comment comes last.
  for (std::size_t at = tail.size() - kEndSize + 1; at-- > lowest;) {
    const unsigned char* record = tail.data() + at;
    if (!HasSignature(record, "PK\x05\x06") ||
        at + kEndSize + ReadLe16(record + 20) != tail.size()) {
      continue;
    }
    const std::uint64_t end = tailOffset + at;
    const ZipEndRecords plain = ReadPlain(record, end);
    // A directory that reaches the end record holds the bytes before it, whatever they look like.
    if (plain.status == ZipEndRecords::Status::kFound && plain.place.shift == 0) return plain;
    if (at < kLocatorSize && tailOffset > 0) {
      return NeedMore(end < kLocatorSize + kZip64EndSize ? 0 : end - kLocatorSize - kZip64EndSize);
    }
    if (at >= kLocatorSize && HasSignature(record - kLocatorSize, "PK\x06\x07")) {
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
