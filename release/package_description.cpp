/*
 * Describes a zip package by opening it twice. ZipArchive lists the entries and gives the central
 * directory's offset, while ZipReader decompresses each entry so its content is hashed as the
 * launcher would read it. The result maps each entry name to its size and SHA-256. It adds the
 * file's size and the SHA-256 of the bytes from the directory offset to the end.
 */
#include "release/package_description.h"

#include <memory>
#include <vector>

#include "update/zip_archive.h"
#include "update/zip_reader.h"
#include "update/zip_source.h"

namespace {

struct ArchiveClose {
  void operator()(ZipHandle* handle) const { ZipArchive::close(handle); }
};

// One entry's content read as the launcher reads it: its CRC-32 and size checked at its end.
bool DigestEntry(ZipReader& reader, std::int32_t index, platform::Sha256Digest* digest) {
  if (reader.openEntry(index, nullptr) != ZR_OK) return false;
  platform::Sha256 sha;
  std::vector<unsigned char> buffer(1 << 16);
  for (;;) {
    std::size_t count = 0;
    if (reader.readEntry(buffer, &count) != ZR_OK) {
      // On a read error the entry is closed before returning, so no entry is left open in the
      // reader.
      reader.closeEntry();
      return false;
    }
    if (count == 0) break;
    sha.Add(buffer.data(), count);
  }
  if (reader.closeEntry() != ZR_OK) return false;
  *digest = sha.Finish();
  return true;
}

}  // namespace

std::optional<PackageManifest> DescribePackage(const std::string& path, std::string* error) {
  const auto fail = [error](const std::string& what) {
    *error = what;
    return std::nullopt;
  };
  PackageManifest description;
  const std::unique_ptr<ZipHandle, ArchiveClose> archive(ZipArchive::open(path, nullptr));
  std::unique_ptr<ZipReader> reader = ZipReader::Open(ZipFileSource::Open(path));
  if (!archive || !reader) return fail(path + " is not a zip archive the launcher can read");
  ZipEntryInfo info;
  // Index -1 asks about the archive as a whole, and its index field then serves as the entry count
  // for the loop.
  ZipArchive::entryInfo(archive.get(), -1, &info);
  for (std::int32_t index = 0; index < info.index; ++index) {
    ZipEntryInfo entry;
    if (ZipArchive::entryInfo(archive.get(), index, &entry) != ZR_OK) {
      return fail("entry " + std::to_string(index) +
                  " has a name that leads outside the client's folder or a damaged header");
    }
    ManifestEntry listed;
    listed.size = static_cast<std::uint64_t>(entry.uncompressedSize);
    if (!DigestEntry(*reader, index, &listed.sha256)) {
      return fail("entry \"" + entry.name +
                  "\" cannot be read: damaged, encrypted or not deflated");
    }
    // Duplicate names are refused rather than letting one entry's digest hide the other's.
    if (!description.entries.emplace(entry.name, listed).second) {
      return fail("two entries are named \"" + entry.name + "\"");
    }
  }
  std::uint64_t offset = 0;
  ZipArchive::directoryOffset(archive.get(), &offset);
  const std::unique_ptr<ZipFileSource> source = ZipFileSource::Open(path);
  description.size = source->size();
  platform::Sha256 sha;
  std::vector<unsigned char> buffer(1 << 16);
  // Hashes from the directory offset to the end of the file. A read of zero bytes before the end
  // is a failure, not an early stop.
  for (std::uint64_t at = offset; at < description.size;) {
    const std::optional<std::size_t> count = source->readAt(at, buffer.data(), buffer.size());
    if (!count || *count == 0) return fail(path + " cannot be read");
    sha.Add(buffer.data(), *count);
    at += *count;
  }
  description.directorySha256 = sha.Finish();
  return description;
}
