/*
 * Reads one central-directory record from a ZipSource in two reads: the fixed part first, checked
 * for bounds and signature, then the name and extra field together in one buffer (the comment is
 * skipped). Each size or offset field that holds its all-ones marker is pointed at through a
 * Zip64Values, so ReadZip64Extra writes the real value straight into the entry being built. *next
 * is set as soon as the record's length is known, but the caller's entry is written only after
 * every check passed, so a failed read leaves it as it was.
 */
#include "update/zip_central_entry.h"

#include <vector>

#include "update/zip_bytes.h"
#include "update/zip_format.h"

namespace {

const unsigned char* Bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace

// extra is a chain of blocks, each a 2-byte tag and a 2-byte size followed by that many bytes;
// only the first zip64 block is used, and a block whose size runs past extra ends the walk as if
// there were no zip64 block.
bool ReadZip64Extra(std::string_view extra, const Zip64Values& values) {
  std::size_t at = 0;
  while (at + 4 <= extra.size()) {
    const std::size_t size = ReadLe16(Bytes(extra) + at + 2);
    if (at + 4 + size > extra.size()) break;
    if (ReadLe16(Bytes(extra) + at) != kZip64ExtraTag) {
      at += 4 + size;
      continue;
    }
    const unsigned char* field = Bytes(extra) + at + 4;
    std::size_t left = size;
    // Only the deferred values take 8 bytes each, in this fixed order: with just compressedSize
    // and localHeaderOffset deferred, bytes 0 to 7 are the compressed size and 8 to 15 the offset.
    for (std::uint64_t* value :
         {values.uncompressedSize, values.compressedSize, values.localHeaderOffset}) {
      if (value == nullptr) continue;
      if (left < 8) return false;
      *value = ReadLe64(field);
      field += 8;
      left -= 8;
    }
    // The disk number is 4 bytes and comes after any 64-bit values.
    if (values.disk != nullptr) {
      if (left < 4) return false;
      *values.disk = ReadLe32(field);
    }
    return true;
  }
  // No zip64 field: fine only when no value defers to it.
  return values.uncompressedSize == nullptr && values.compressedSize == nullptr &&
         values.localHeaderOffset == nullptr && values.disk == nullptr;
}

ZipResult ReadCentralEntry(const ZipSource& source, std::uint64_t offset, std::uint64_t limit,
                           ZipCentralEntry* entry, std::uint64_t* next) {
  unsigned char record[kZipCentralRecordSize];
  // offset > limit is tested first so that limit - offset cannot wrap around.
  if (offset > limit || limit - offset < kZipCentralRecordSize ||
      source.readAt(offset, record, kZipCentralRecordSize) != kZipCentralRecordSize ||
      !HasZipSignature(record, kZipCentralSignature)) {
    return ZR_CORRUPT;
  }
  const std::size_t nameSize = ReadLe16(record + 28);
  const std::size_t extraSize = ReadLe16(record + 30);
  const std::size_t commentSize = ReadLe16(record + 32);
  // Three 16-bit sizes of at most 65535 each, summed in 64 bits, cannot overflow.
  const std::uint64_t total = kZipCentralRecordSize + nameSize + extraSize + commentSize;
  if (limit - offset < total) return ZR_CORRUPT;
  *next = offset + total;

  std::string variable(nameSize + extraSize, '\0');
  if (source.readAt(offset + kZipCentralRecordSize, variable.data(), variable.size()) !=
      variable.size()) {
    return ZR_CORRUPT;
  }
  ZipCentralEntry read;
  read.versionMadeBy = ReadLe16(record + 4);
  read.flags = ReadLe16(record + 8);
  read.method = ReadLe16(record + 10);
  read.dosDateTime =
      (static_cast<std::uint32_t>(ReadLe16(record + 14)) << 16) | ReadLe16(record + 12);
  read.crc = ReadLe32(record + 16);
  read.compressedSize = ReadLe32(record + 20);
  read.uncompressedSize = ReadLe32(record + 24);
  std::uint32_t disk = ReadLe16(record + 34);
  read.externalAttributes = ReadLe32(record + 38);
  read.localHeaderOffset = ReadLe32(record + 42);
  // Pointers into read, so the zip64 values replace the markers in place; disk's marker is the
  // 16-bit maximum.
  const Zip64Values deferred{
      read.uncompressedSize == kZipMax32 ? &read.uncompressedSize : nullptr,
      read.compressedSize == kZipMax32 ? &read.compressedSize : nullptr,
      read.localHeaderOffset == kZipMax32 ? &read.localHeaderOffset : nullptr,
      disk == kZipMax16 ? &disk : nullptr};
  // Any disk other than 0 is rejected, whether stated directly or through the zip64 field.
  if (!ReadZip64Extra(std::string_view(variable).substr(nameSize), deferred) || disk != 0) {
    return ZR_CORRUPT;
  }
  // A null entry lets a caller step from record to record using only *next.
  if (entry != nullptr) {
    // Cutting the buffer back to the name drops the extra field.
    variable.resize(nameSize);
    read.nameBytes = std::move(variable);
    *entry = std::move(read);
  }
  return ZR_OK;
}
