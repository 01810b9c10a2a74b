// Turns a zip archive into files and folders, one entry at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/sha256.h"

using ZipResult = std::uint32_t;

constexpr ZipResult ZR_OK = 0x00000000;
// The archive or a target cannot be opened or created. Also an entry name or a target that would
// lead outside the target folder, or that is too long (see kZipMaxPathChars).
constexpr ZipResult ZR_NOFILE = 0x00000200;
constexpr ZipResult ZR_WRITE = 0x00000400;    // writing a target failed
constexpr ZipResult ZR_CORRUPT = 0x00000700;  // local header missing or disagreeing
constexpr ZipResult ZR_READ = 0x00000800;     // local extra field cannot be read
// Encrypted, and the password is missing or wrong (or the data does not decode with it).
constexpr ZipResult ZR_PASSWORD = 0x00001000;
constexpr ZipResult ZR_ARGS = 0x00010000;     // no handle, or index out of range
constexpr ZipResult ZR_NOTOPEN = 0x00080000;  // not an archive opened for reading
// Decompression failed, the data ended early or ran past the declared size, or its CRC-32 is wrong;
// also an entry compressed by a method other than deflate.
constexpr ZipResult ZR_FLATE = 0x05000000;
// The data checked out by its CRC-32 but its SHA-256 is not the one the caller expects.
constexpr ZipResult ZR_DIGEST = 0x06000000;

// Entry names and full target paths are refused from this many characters (code points) on.
constexpr std::size_t kZipMaxPathChars = 260;

// Platform attribute bits of an entry.
constexpr std::uint32_t kZipAttrReadOnly = 0x01;
constexpr std::uint32_t kZipAttrHidden = 0x02;
constexpr std::uint32_t kZipAttrSystem = 0x04;
constexpr std::uint32_t kZipAttrDirectory = 0x10;
constexpr std::uint32_t kZipAttrArchive = 0x20;

struct ZipEntryInfo {
  std::int32_t index = 0;        // for index -1: the number of entries
  std::string name;              // cleaned, UTF-8; empty for index -1
  std::uint32_t attributes = 0;  // kZipAttr* bits
  std::uint64_t accessTime = 0;  // 100 ns units since 1601-01-01 UTC
  std::uint64_t creationTime = 0;
  std::uint64_t writeTime = 0;
  std::int64_t compressedSize = 0;
  std::int64_t uncompressedSize = 0;
  std::uint32_t unixMode = 0;  // permission bits (0777) of entries made on Unix; 0 otherwise
};

// What the central directory alone says of an entry. Its local header is not read, so this is known
// before the entry's bytes have arrived.
struct ZipDirectoryEntry {
  std::string name;  // cleaned as entryInfo cleans it
  bool directory = false;
  std::uint32_t crc = 0;
  std::uint64_t compressedSize = 0;
  std::uint64_t uncompressedSize = 0;
  std::uint64_t localHeaderOffset = 0;
};

// What every operation checks first: the kind tag says what the handle holds.
constexpr std::uint32_t kZipHandleReading = 1;  // an archive opened for reading

class ZipArchiveObject;
class ZipSource;

struct ZipHandle {
  ZipHandle();
  ~ZipHandle();
  std::uint32_t kind = 0;
  std::unique_ptr<ZipArchiveObject> archive;
};

namespace ZipArchive {

// Null when the file cannot be opened or is not a zip archive. password may be null. Relative
// targets are later taken from the current folder of this moment.
ZipHandle* open(const std::string& path, const char* password);
// The same for an archive that is not (or not wholly) a file of its own.
ZipHandle* open(std::unique_ptr<ZipSource> source, const char* password);
// The same with relative targets taken from baseFolder.
ZipHandle* open(std::unique_ptr<ZipSource> source, const char* password,
                const std::string& baseFolder);
// index -1 reports the number of entries in info->index. Entry names that would lead outside the
// target folder (a ".." level, a NUL) or are 260 bytes or longer give ZR_NOFILE.
ZipResult entryInfo(ZipHandle* handle, std::int32_t index, ZipEntryInfo* info);
// "\" and "/" both separate folder levels in target. A target holding a ".." level, or whose full
// path has kZipMaxPathChars characters or more, gives ZR_NOFILE and writes nothing. Below the base
// folder no link is followed (an entry through one gives ZR_NOFILE) and a file where a folder
// level belongs is replaced by the folder. A file is written beside its target and moved over it
// once its data checked out, so that a failed entry leaves the old file as it was; an empty folder
// in its way goes, any other gives ZR_NOFILE. Modes from the package are narrowed by the umask.
// With `expected`, the data's SHA-256 is taken as it is written and a file whose digest differs
// never takes its place: it gives ZR_DIGEST. Such a file is held back until the next entry's data
// is under way, so that its hashing overlaps with that, and its result then comes with that
// entry's (or with finishExtraction's); it is in place before anything of a later entry touches
// its path.
ZipResult extractEntry(ZipHandle* handle, std::int32_t index, const std::string& target,
                       const platform::Sha256Digest* expected = nullptr);
// The central record of entry index; names are refused as entryInfo refuses them.
ZipResult directoryEntry(ZipHandle* handle, std::int32_t index, ZipDirectoryEntry* entry);
// Puts the checked file held back in place: ZR_DIGEST when it is not the file expected.
ZipResult finishExtraction(ZipHandle* handle);
// Where the central directory's first record lies in the archive.
ZipResult directoryOffset(ZipHandle* handle, std::uint64_t* offset);
// Frees the handle.
ZipResult close(ZipHandle* handle);

}  // namespace ZipArchive
