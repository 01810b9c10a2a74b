#include "update/zip_attributes.h"

#include "update/zip_archive.h"

namespace {

// Hosts whose external attributes carry MS-DOS attribute bits in their low byte: MS-DOS, OS/2 HPFS,
// Windows NTFS as some tools write it (11) and VFAT.
bool HasDosAttributes(std::uint32_t host) {
  return host == 0 || host == 7 || host == 11 || host == 14;
}

constexpr std::uint32_t kHostUnix = 3;
constexpr std::uint32_t kFileTypeMask = 0170000;
constexpr std::uint32_t kFileTypeDirectory = 0040000;
constexpr std::uint32_t kOwnerWrite = 0200;

}  // namespace

EntryAttributes MapEntryAttributes(std::uint32_t versionMadeBy, std::uint32_t externalAttributes) {
  const std::uint32_t host = (versionMadeBy >> 8) & 0xFF;
  if (HasDosAttributes(host)) {
    return {externalAttributes & (kZipAttrReadOnly | kZipAttrHidden | kZipAttrSystem |
                                  kZipAttrDirectory | kZipAttrArchive),
            0};
  }
  // Everyone else keeps a Unix mode in the upper half. Only the directory type makes a folder:
  // links, devices, FIFOs and sockets are written as plain files.
  const std::uint32_t mode = externalAttributes >> 16;
  EntryAttributes result;
  result.attributes = kZipAttrArchive;
  if ((mode & kFileTypeMask) == kFileTypeDirectory) result.attributes |= kZipAttrDirectory;
  if ((mode & kOwnerWrite) == 0) result.attributes |= kZipAttrReadOnly;
  // Set-user-ID, set-group-ID and sticky bits are never taken from an archive.
  if (host == kHostUnix) result.unixMode = mode & 0777;
  return result;
}
