// An entry's local header, held against its central-directory record.
#pragma once

#include <cstdint>
#include <vector>

#include "update/zip_archive.h"
#include "update/zip_central_entry.h"
#include "update/zip_source.h"

struct ZipLocalHeader {
  std::uint64_t dataOffset = 0;  // of the entry's first data byte
  std::vector<unsigned char> extraField;
};

// Reads the local header of entry, whose data must end by dataLimit (where the central directory
// begins). ZR_CORRUPT when it is missing or disagrees with the central record (name, method,
// encryption, and unless a data descriptor follows the data, CRC-32 and sizes, zip64 ones
// included); ZR_READ when its extra field cannot be read.
ZipResult ReadLocalHeader(const ZipSource& source, const ZipCentralEntry& entry,
                          std::uint64_t dataLimit, ZipLocalHeader* header);
