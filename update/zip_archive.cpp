/*
 * Implements the ZipArchive calls around a ZipArchiveObject: open wraps a reader in a heap handle
 * tagged for reading, every other call validates that tag through CheckHandle and forwards, and
 * close deletes the handle. The object describes entries either from the full header (describe,
 * cached for one index) or from the central record alone (directoryEntry); both go through NameOf,
 * so names are cleaned and refused alike.
 */
#include "update/zip_archive.h"

#include <utility>

#include "platform/file_system.h"
#include "update/zip_archive_object.h"
#include "update/zip_attributes.h"
#include "update/zip_format.h"
#include "update/zip_name.h"
#include "update/zip_path.h"
#include "update/zip_source.h"
#include "update/zip_times.h"

// Defined here, where ZipArchiveObject is complete, because the unique_ptr member's deleter needs
// its full type.
ZipHandle::ZipHandle() = default;
ZipHandle::~ZipHandle() = default;

ZipArchiveObject::ZipArchiveObject(std::unique_ptr<ZipReader> reader, const char* password,
                                   std::string baseFolder)
    : reader_(std::move(reader)), baseFolder_(std::move(baseFolder)) {
  // A null password leaves password_ empty, which is distinct from an empty password string.
  if (password != nullptr) password_ = password;
}

ZipResult ZipArchiveObject::entryInfo(std::int32_t index, ZipEntryInfo* info) {
  // Valid indices run from -1 to count-1; with 3 entries, 3 or -2 gives ZR_ARGS.
  if (index < -1 || index >= reader_->count()) return ZR_ARGS;
  // Only the last index successfully described is cached, so repeated calls for one entry read its
  // header once.
  if (index != -1 && index == cachedIndex_) {
    *info = cached_;
    return ZR_OK;
  }
  if (index == -1) {
    *info = ZipEntryInfo{};
    info->index = reader_->count();
    return ZR_OK;
  }
  ZipEntryInfo record;
  if (const ZipResult result = describe(index, &record); result != ZR_OK) return result;
  // The cache changes only after describe succeeded, so a failing index never displaces a good
  // cached entry.
  cached_ = record;
  cachedIndex_ = index;
  *info = std::move(record);
  return ZR_OK;
}

namespace {

// Bit 11 of the general-purpose flags: the name is UTF-8.

// The entry's cleaned name, and whether it is a folder. ZR_NOFILE for a name that would lead
// outside the target folder.
ZipResult NameOf(const ZipCentralEntry& central, std::string* name, EntryAttributes* attributes) {
  *name =
      CleanEntryName(DecodeEntryName(central.nameBytes, (central.flags & kZipFlagUtf8Name) != 0));
  // Containment is judged on the decoded, cleaned name, the same one handed back to callers.
  if (!IsContainedName(*name)) return ZR_NOFILE;
  *attributes = MapEntryAttributes(central.versionMadeBy, central.externalAttributes);
  // Tools that write no directory attribute still end a folder's name with a separator.
  if (!name->empty() && IsPathSeparator(name->back())) {
    attributes->attributes |= kZipAttrDirectory;
  }
  return ZR_OK;
}

}  // namespace

ZipResult ZipArchiveObject::describe(std::int32_t index, ZipEntryInfo* info) {
  ZipEntryHeader header;
  // readHeader also yields the local extra field, which supplies the times; the sizes below come
  // from the central record.
  if (const ZipResult result = reader_->readHeader(index, &header); result != ZR_OK) {
    return result;
  }
  std::string name;
  EntryAttributes attributes;
  if (const ZipResult result = NameOf(header.central, &name, &attributes); result != ZR_OK) {
    return result;
  }
  const EntryTimes times = ReadEntryTimes(header.central.dosDateTime, header.localExtraField);

  info->index = index;
  info->attributes = attributes.attributes;
  info->name = std::move(name);
  info->unixMode = attributes.unixMode;
  info->compressedSize = static_cast<std::int64_t>(header.central.compressedSize);
  info->uncompressedSize = static_cast<std::int64_t>(header.central.uncompressedSize);
  info->accessTime = times.access;
  info->creationTime = times.creation;
  info->writeTime = times.write;
  return ZR_OK;
}

ZipResult ZipArchiveObject::directoryEntry(std::int32_t index, ZipDirectoryEntry* entry) const {
  ZipCentralEntry central;
  if (const ZipResult result = reader_->readCentral(index, &central); result != ZR_OK) {
    return result;
  }
  // The limit applies to the raw name bytes before decoding, so a name of 260 bytes or more is
  // refused even if it decodes to fewer characters.
  if (central.nameBytes.size() >= kZipMaxPathChars) return ZR_NOFILE;
  EntryAttributes attributes;
  if (const ZipResult result = NameOf(central, &entry->name, &attributes); result != ZR_OK) {
    return result;
  }
  // Taken from NameOf's attributes, so a trailing separator marks a folder just as a directory
  // attribute does.
  entry->directory = (attributes.attributes & kZipAttrDirectory) != 0;
  entry->crc = central.crc;
  entry->compressedSize = central.compressedSize;
  entry->uncompressedSize = central.uncompressedSize;
  entry->localHeaderOffset = central.localHeaderOffset;
  return ZR_OK;
}

namespace {

std::string FolderWithSeparator(std::string folder) {
  if (!folder.empty() && !IsPathSeparator(folder.back())) folder += '/';
  return folder;
}

// The base for relative targets unless the caller names one: the current folder.
std::string BaseFolder() {
  return platform::CurrentDirectory().value_or(std::string());
}

ZipResult CheckHandle(const ZipHandle* handle) {
  // A null handle gives ZR_ARGS; a handle of another kind or without an archive gives ZR_NOTOPEN.
  if (handle == nullptr) return ZR_ARGS;
  if (handle->kind != kZipHandleReading || !handle->archive) return ZR_NOTOPEN;
  return ZR_OK;
}

}  // namespace

namespace ZipArchive {

ZipHandle* open(const std::string& path, const char* password) {
  return open(ZipFileSource::Open(path), password);
}

ZipHandle* open(std::unique_ptr<ZipSource> source, const char* password) {
  return open(std::move(source), password, BaseFolder());
}

ZipHandle* open(std::unique_ptr<ZipSource> source, const char* password,
                const std::string& baseFolder) {
  std::unique_ptr<ZipReader> reader = ZipReader::Open(std::move(source));
  if (!reader) return nullptr;
  auto handle = std::make_unique<ZipHandle>();
  handle->kind = kZipHandleReading;
  handle->archive = std::make_unique<ZipArchiveObject>(std::move(reader), password,
                                                       FolderWithSeparator(baseFolder));
  // The caller owns the returned handle and gives it back through close.
  return handle.release();
}

ZipResult entryInfo(ZipHandle* handle, std::int32_t index, ZipEntryInfo* info) {
  if (info == nullptr) return ZR_ARGS;
  // A failed call leaves an empty name and a count of 0.
  info->index = 0;
  info->name.clear();
  info->uncompressedSize = 0;
  // The fields above are reset before this check, so its failures leave them defined too.
  if (const ZipResult result = CheckHandle(handle); result != ZR_OK) return result;
  return handle->archive->entryInfo(index, info);
}

ZipResult extractEntry(ZipHandle* handle, std::int32_t index, const std::string& target,
                       const platform::Sha256Digest* expected) {
  if (const ZipResult result = CheckHandle(handle); result != ZR_OK) return result;
  return handle->archive->extractEntry(index, target, expected);
}

ZipResult finishExtraction(ZipHandle* handle) {
  if (const ZipResult result = CheckHandle(handle); result != ZR_OK) return result;
  // After the last extractEntry this is where a held file's digest result arrives, since no later
  // entry carries it.
  return handle->archive->settle();
}

ZipResult directoryOffset(ZipHandle* handle, std::uint64_t* offset) {
  if (offset == nullptr) return ZR_ARGS;
  if (const ZipResult result = CheckHandle(handle); result != ZR_OK) return result;
  *offset = handle->archive->directoryOffset();
  return ZR_OK;
}

ZipResult directoryEntry(ZipHandle* handle, std::int32_t index, ZipDirectoryEntry* entry) {
  if (entry == nullptr) return ZR_ARGS;
  if (const ZipResult result = CheckHandle(handle); result != ZR_OK) return result;
  return handle->archive->directoryEntry(index, entry);
}

ZipResult close(ZipHandle* handle) {
  if (const ZipResult result = CheckHandle(handle); result != ZR_OK) return result;
  // Deleting the handle destroys the archive object with its reader, buffer and any held file; a
  // handle failing CheckHandle is not deleted.
  delete handle;
  return ZR_OK;
}

}  // namespace ZipArchive
