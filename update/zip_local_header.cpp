/*
 * Checks an entry's local header against its central-directory record and finds where its data
 * begins. The fixed part is read first and its signature, method, name length and encryption flag
 * compared; then the name and the extra field are read in turn, each placed right after the one
 * before. Sizes and CRC-32 are compared only when no data descriptor defers them, taking zip64
 * values from the extra field where a 32-bit field holds its largest value.
 */
#include "update/zip_local_header.h"

#include <string>

#include "update/zip_bytes.h"
#include "update/zip_format.h"

namespace {}  // namespace

ZipResult ReadLocalHeader(const ZipSource& source, const ZipCentralEntry& entry,
                          std::uint64_t dataLimit, ZipLocalHeader* header) {
  unsigned char fixed[kZipLocalHeaderSize];
  // Subtracting instead of adding keeps this bounds check from overflowing when the offset lies
  // near the top of 64 bits.
  if (entry.localHeaderOffset > dataLimit ||
      dataLimit - entry.localHeaderOffset < kZipLocalHeaderSize ||
      source.readAt(entry.localHeaderOffset, fixed, kZipLocalHeaderSize) != kZipLocalHeaderSize ||
      !HasZipSignature(fixed, kZipLocalHeaderSignature)) {
    return ZR_CORRUPT;
  }
  const std::uint32_t flags = ReadLe16(fixed + 6);
  const std::size_t nameSize = ReadLe16(fixed + 26);
  const std::size_t extraSize = ReadLe16(fixed + 28);
  if (ReadLe16(fixed + 8) != entry.method || nameSize != entry.nameBytes.size() ||
      ((flags ^ entry.flags) & kZipFlagEncrypted) != 0) {
    return ZR_CORRUPT;
  }
  std::string name(nameSize, '\0');
  const std::uint64_t nameOffset = entry.localHeaderOffset + kZipLocalHeaderSize;
  if (source.readAt(nameOffset, name.data(), nameSize) != nameSize || name != entry.nameBytes) {
    return ZR_CORRUPT;
  }
  std::string extra(extraSize, '\0');
  if (source.readAt(nameOffset + nameSize, extra.data(), extraSize) != extraSize) return ZR_READ;

  // With a data descriptor, the CRC-32 and sizes follow the data and the header may hold zeros.
  if ((flags & kZipFlagDataDescriptor) == 0) {
    std::uint64_t compressed = ReadLe32(fixed + 18);
    std::uint64_t uncompressed = ReadLe32(fixed + 22);
    // A local zip64 field always holds both sizes; it counts for the fields that defer to it.
    if (compressed == kZipMax32 || uncompressed == kZipMax32) {
      std::uint64_t zip64Compressed = 0;
      std::uint64_t zip64Uncompressed = 0;
      // The targets go uncompressed first, the order in which the local zip64 field stores the two
      // sizes.
      if (!ReadZip64Extra(extra, {&zip64Uncompressed, &zip64Compressed})) return ZR_CORRUPT;
      if (compressed == kZipMax32) compressed = zip64Compressed;
      if (uncompressed == kZipMax32) uncompressed = zip64Uncompressed;
    }
    if (ReadLe32(fixed + 14) != entry.crc || compressed != entry.compressedSize ||
        uncompressed != entry.uncompressedSize) {
      return ZR_CORRUPT;
    }
  }
  const std::uint64_t dataOffset = nameOffset + nameSize + extraSize;
  // With dataOffset 1000, dataLimit 1500 and compressedSize 600, 500 is less than 600, so the data
  // would run past its limit and the entry is refused.
  if (dataOffset > dataLimit || dataLimit - dataOffset < entry.compressedSize) return ZR_CORRUPT;
  header->dataOffset = dataOffset;
  header->extraField.assign(extra.begin(), extra.end());
  return ZR_OK;
}
