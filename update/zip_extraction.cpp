// Extraction of one entry: folder levels for every entry, and the streamed file for file entries.
#include <string>

#include "platform/file_system.h"
#include "platform/utf8_text.h"
#include "platform/whole_files.h"
#include "update/zip_archive_object.h"
#include "update/zip_path.h"

ZipResult ZipArchiveObject::extractEntry(std::int32_t index, const std::string& target) {
  if (index < 0 || index >= reader_->count()) return ZR_ARGS;
  ZipEntryInfo info;
  if (const ZipResult result = entryInfo(index, &info); result != ZR_OK) return result;

  const bool directory = (info.attributes & kZipAttrDirectory) != 0;
  std::string path;
  if (const ZipResult result = resolveTarget(target, directory, &path); result != ZR_OK) {
    return result;
  }
  // A folder that cannot be made (a file of that name is in the way) fails here, so that an empty
  // folder the game expects is not reported as extracted.
  if (directory) return platform::MakeFolderTree(path) ? ZR_OK : ZR_NOFILE;
  // A folder that could not be made shows up as a file that cannot be created.
  platform::MakeFolderTree(std::string(FolderPart(path)));
  return writeFile(index, info, path);
}

ZipResult ZipArchiveObject::extractFolder(std::int32_t index, const std::string& target) {
  ZipDirectoryEntry entry;
  if (const ZipResult result = directoryEntry(index, &entry); result != ZR_OK) return result;
  if (!entry.directory) return ZR_ARGS;
  std::string path;
  if (const ZipResult result = resolveTarget(target, true, &path); result != ZR_OK) return result;
  return platform::MakeFolderTree(path) ? ZR_OK : ZR_NOFILE;
}

ZipResult ZipArchiveObject::resolveTarget(const std::string& target, bool directory,
                                          std::string* path) const {
  // Nothing is written outside the folder the caller names, whatever the target says.
  if (target.find('\0') != std::string::npos || HasParentLevel(target)) return ZR_NOFILE;
  // A file's target counts as absolute by its folder part: a bare file name is relative.
  const bool absolute = IsAbsolutePath(directory ? std::string_view(target) : FolderPart(target));
  *path = ToPlatformSeparators(absolute ? target : baseFolder_ + target);
  return platform::Utf8CharacterCount(*path) >= kZipMaxPathChars ? ZR_NOFILE : ZR_OK;
}

ZipResult ZipArchiveObject::writeFile(std::int32_t index, const ZipEntryInfo& info,
                                      const std::string& path) {
  // Checked here because the system lets root write read-only files, and the launcher may run as
  // root; a read-only file is one the player (or the game) meant to keep.
  if (platform::IsReadOnly(path)) return ZR_NOFILE;
  if (const ZipResult result = reader_->openEntry(index, password_ ? password_->c_str() : nullptr);
      result != ZR_OK) {
    return result;
  }
  std::optional<platform::WritableFile> file = platform::WritableFile::Create(path, 0666);
  if (!file) {
    reader_->closeEntry();
    return ZR_NOFILE;
  }
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<unsigned char[]>(kBufferSize);

  ZipResult result = ZR_OK;
  for (;;) {
    std::size_t count = 0;
    result = reader_->readEntry({buffer_.get(), kBufferSize}, &count);
    if (result != ZR_OK || count == 0) break;
    if (!file->Write(buffer_.get(), count)) {
      result = ZR_WRITE;
      break;
    }
  }
  const ZipResult closed = reader_->closeEntry();
  if (result == ZR_OK) result = closed;
  if (result == ZR_OK) {
    // Times only inform; a file whose times could not be set is still the right file.
    file->SetTimes(info.accessTime, info.writeTime);
    bool permissionsSet = true;
    if (info.unixMode != 0) {
      permissionsSet = file->SetPermissions(info.unixMode);
    } else if ((info.attributes & kZipAttrReadOnly) != 0) {
      permissionsSet = file->MakeReadOnly();
    }
    if (!permissionsSet) result = ZR_WRITE;
  }
  if (!file->Close() && result == ZR_OK) result = ZR_WRITE;
  return result;
}
