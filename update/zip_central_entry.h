// One central-directory record, with the sizes and offset that a zip64 extra field carries for it.
#pragma once

#include <cstdint>
#include <string>

#include "update/zip_archive.h"
#include "update/zip_source.h"

struct ZipCentralEntry {
  std::string nameBytes;
  std::uint32_t versionMadeBy = 0;
  std::uint32_t flags = 0;
  std::uint32_t method = 0;
  std::uint32_t dosDateTime = 0;  // date in the upper, time in the lower 16 bits
  std::uint32_t crc = 0;
  std::uint64_t compressedSize = 0;
  std::uint64_t uncompressedSize = 0;
  std::uint32_t externalAttributes = 0;
  std::uint64_t localHeaderOffset = 0;
};

// Reads the record at offset, which must end by limit, into entry (when it is not null) and sets
// *next to the offset after it. ZR_CORRUPT when it is no record, runs past limit, or lacks a zip64
// value that one of its fields defers to, or lies on another disk.
ZipResult ReadCentralEntry(const ZipSource& source, std::uint64_t offset, std::uint64_t limit,
                           ZipCentralEntry* entry, std::uint64_t* next);

// The sizes (and offset) that the zip64 extra field (tag 1) in extra gives for the fields that hold
// 0xFFFFFFFF. The field lists only those values, in this order. False when one is missing.
struct Zip64Values {
  std::uint64_t* uncompressedSize = nullptr;  // each null when its field holds its own value
  std::uint64_t* compressedSize = nullptr;
  std::uint64_t* localHeaderOffset = nullptr;
  std::uint32_t* disk = nullptr;
};
bool ReadZip64Extra(std::string_view extra, const Zip64Values& values);
