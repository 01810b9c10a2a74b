// Turns a zip archive on disk into files and folders, one entry at a time, on minizip.
#pragma once

#include <cstdint>
#include <string>

using ZipResult = std::uint32_t;

constexpr ZipResult ZR_OK = 0x00000000;
constexpr ZipResult ZR_NOFILE = 0x00000200;    // archive or target cannot be opened or created
constexpr ZipResult ZR_WRITE = 0x00000400;     // writing a target failed
constexpr ZipResult ZR_CORRUPT = 0x00000700;   // local header missing or disagreeing
constexpr ZipResult ZR_READ = 0x00000800;      // local extra field cannot be read
constexpr ZipResult ZR_PASSWORD = 0x00001000;  // encrypted, and the password is missing or wrong
constexpr ZipResult ZR_ARGS = 0x00010000;      // no handle, or index out of range
constexpr ZipResult ZR_NOTOPEN = 0x00080000;   // not an archive opened for reading
constexpr ZipResult ZR_FLATE = 0x05000000;     // decompression failed or data ended early

// Platform attribute bits of an entry.
constexpr std::uint32_t kZipAttrReadOnly = 0x01;
constexpr std::uint32_t kZipAttrHidden = 0x02;
constexpr std::uint32_t kZipAttrSystem = 0x04;
constexpr std::uint32_t kZipAttrDirectory = 0x10;
constexpr std::uint32_t kZipAttrArchive = 0x20;

struct ZipEntryInfo {
  std::int32_t index = 0;            // for index -1: the number of entries
  std::string name;                  // cleaned, UTF-8; empty for index -1
  std::uint32_t attributes = 0;
  std::uint64_t accessTime = 0;      // 100 ns units since 1601-01-01 UTC
  std::uint64_t creationTime = 0;
  std::uint64_t writeTime = 0;
  std::int32_t compressedSize = 0;
  std::int32_t uncompressedSize = 0;
  std::uint32_t unixMode = 0;        // permission bits of entries made on Unix; 0 otherwise
};

struct ZipHandle;

namespace ZipArchive {

// Null when the file cannot be opened or is not a zip archive. password may be null.
ZipHandle* open(const std::string& path, const char* password);
ZipResult entryInfo(ZipHandle* handle, std::int32_t index, ZipEntryInfo* info);
ZipResult extractEntry(ZipHandle* handle, std::int32_t index, const std::string& target);
ZipResult close(ZipHandle* handle);

}  // namespace ZipArchive
