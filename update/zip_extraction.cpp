// Extraction of one entry: folder levels for every entry, and for file entries the file written
// beside its target and put in place only once its data checked out.
#include <optional>
#include <string>
#include <string_view>

#include "platform/ascii_case.h"
#include "platform/file_system.h"
#include "platform/support_log.h"
#include "platform/utf8_text.h"
#include "platform/whole_files.h"
#include "update/zip_archive_object.h"
#include "update/zip_path.h"

namespace {

std::string Join(const std::string& folder, std::string_view level) {
  if (folder.empty() || IsPathSeparator(folder.back())) return folder + std::string(level);
  return folder + "/" + std::string(level);
}

// Makes each level of `levels` below root, never through a link: a package that leads through one
// (Wine's prefix links a drive to "/") could write anywhere. A file in the way goes: the package
// says a folder stands there now.
ZipResult MakeFoldersBelow(const std::string& root, std::string_view levels) {
  std::string path = root;
  for (const std::string_view level : PathLevels(levels)) {
    path = Join(path, level);
    switch (platform::KindOf(path)) {
      case platform::PathKind::kFolder:
        continue;
      case platform::PathKind::kLink:
        platform::Log("extraction: \"%s\" is a link; nothing is extracted through it",
                      path.c_str());
        return ZR_NOFILE;
      case platform::PathKind::kFile:
        if (!platform::RemoveFile(path)) return ZR_NOFILE;
        break;
      case platform::PathKind::kNone:
        break;
    }
    if (!platform::MakeFolder(path) && platform::KindOf(path) != platform::PathKind::kFolder) {
      return ZR_NOFILE;
    }
  }
  return ZR_OK;
}

// An empty folder where the package has a file goes; one that holds anything may hold the player's
// own files, and stays.
ZipResult ClearWayForFile(const std::string& path) {
  if (platform::KindOf(path) != platform::PathKind::kFolder || platform::RemoveEmptyFolder(path)) {
    return ZR_OK;
  }
  platform::Log("extraction: \"%s\" is a folder that is not empty, in the way of a file",
                path.c_str());
  return ZR_NOFILE;
}

// The bits a new file asks for, never set-user or set-group ones (the file would run as the player
// for anyone); the umask narrows them, so that a package made under umask 000 or on a FAT mount
// opens nothing to the machine's other users.
platform::Permissions PermissionsOf(const ZipEntryInfo& info) {
  if (info.unixMode != 0) return info.unixMode & 0777;
  return (info.attributes & kZipAttrReadOnly) != 0 ? 0444 : 0666;
}

// Whether one path is the other, or lies in it, by the file systems that ignore case as well.
bool OnePathHoldsTheOther(const std::string& a, const std::string& b) {
  const std::string lowerA = platform::AsciiLower(a);
  const std::string lowerB = platform::AsciiLower(b);
  const std::string& shorter = lowerA.size() <= lowerB.size() ? lowerA : lowerB;
  const std::string& longer = lowerA.size() <= lowerB.size() ? lowerB : lowerA;
  return longer.starts_with(shorter) &&
         (longer.size() == shorter.size() || IsPathSeparator(longer[shorter.size()]));
}

}  // namespace

ZipResult ZipArchiveObject::extractEntry(std::int32_t index, const std::string& target,
                                         const platform::Sha256Digest* expected) {
  if (index < 0 || index >= reader_->count()) return ZR_ARGS;
  ZipEntryInfo info;
  if (const ZipResult result = entryInfo(index, &info); result != ZR_OK) return result;

  const bool directory = (info.attributes & kZipAttrDirectory) != 0;
  // Whatever this entry does where the held file lies must find that file in place, as if it had
  // been put there at once.
  if (held_ && (directory || !expected ||
                OnePathHoldsTheOther(held_->path, ToPlatformSeparators(baseFolder_ + target)) ||
                OnePathHoldsTheOther(held_->path, ToPlatformSeparators(target)))) {
    if (const ZipResult result = settle(); result != ZR_OK) return result;
  }
  std::string path;
  if (const ZipResult result = makeFolders(target, directory, &path); result != ZR_OK) {
    return result;
  }
  if (directory) return ZR_OK;
  if (const ZipResult result = ClearWayForFile(path); result != ZR_OK) return result;
  return writeFile(index, info, path, expected);
}

ZipResult ZipArchiveObject::makeFolders(const std::string& target, bool directory,
                                        std::string* path) const {
  // Nothing is written outside the folder the caller names, whatever the target says.
  if (target.find('\0') != std::string::npos || HasParentLevel(target)) return ZR_NOFILE;
  // A file's target counts as absolute by its folder part: a bare file name is relative.
  const std::string_view folders = directory ? std::string_view(target) : FolderPart(target);
  const bool absolute = IsAbsolutePath(folders);
  *path = ToPlatformSeparators(absolute ? target : baseFolder_ + target);
  if (platform::Utf8CharacterCount(*path) >= kZipMaxPathChars) return ZR_NOFILE;
  // The folders of an absolute target are the caller's to name; below the base folder, the
  // package's levels are walked one at a time.
  if (!absolute) return MakeFoldersBelow(baseFolder_, folders);
  if (folders.empty()) return ZR_OK;
  const bool made = platform::MakeFolderTree(ToPlatformSeparators(std::string(folders)));
  // A folder that could not be made for a file shows up as a file that cannot be created.
  return made || !directory ? ZR_OK : ZR_NOFILE;
}

ZipResult ZipArchiveObject::writeFile(std::int32_t index, const ZipEntryInfo& info,
                                      const std::string& path,
                                      const platform::Sha256Digest* expected) {
  if (const ZipResult result = reader_->openEntry(index, password_ ? password_->c_str() : nullptr);
      result != ZR_OK) {
    return result;
  }
  std::optional<platform::ReplacementFile> replacement =
      platform::ReplacementFile::Create(path, PermissionsOf(info));
  if (!replacement) {
    reader_->closeEntry();
    return ZR_NOFILE;
  }
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<unsigned char[]>(2 * kBufferSize);
  // Taken as the data goes by, on a thread of its own: a second pass over the file would double
  // the reading, and the same thread would add its time to the extraction's.
  std::unique_ptr<platform::Sha256> sha;
  if (expected) {
    if (!digest_) digest_ = std::make_unique<BackgroundDigest>();
    sha = std::make_unique<platform::Sha256>();
  }

  platform::WritableFile& file = replacement->file();
  ZipResult result = ZR_OK;
  // The block being hashed is never the one being filled: they take turns, also from one entry to
  // the next, whose first block is filled while the held file's last one may still be hashed.
  for (;; turn_ ^= 1) {
    unsigned char* block = buffer_.get() + turn_ * kBufferSize;
    std::size_t count = 0;
    result = reader_->readEntry({block, kBufferSize}, &count);
    if (result != ZR_OK || count == 0) break;
    if (sha) digest_->Add(*sha, block, count);
    // The held file's last block was hashed before this one was taken.
    if (held_ && sha) result = putHeldInPlace();
    if (result != ZR_OK) break;
    if (!file.Write(block, count)) {
      result = ZR_WRITE;
      break;
    }
  }
  // The entry's size and CRC-32 are known to be right only here, at its end: until then the
  // installed file stays as it was, and a failed entry leaves nothing of its own behind.
  const ZipResult closed = reader_->closeEntry();
  if (result == ZR_OK) result = closed;
  if (const ZipResult settled = settle(); result == ZR_OK) result = settled;
  if (result != ZR_OK) {
    // The digest thread may still be on this entry's last block, of a digest about to go.
    if (sha) digest_->Wait();
    return result;
  }
  if (sha) {
    held_.emplace(HeldFile{std::move(*replacement), path, *expected, std::move(sha),
                           info.accessTime, info.writeTime});
    return ZR_OK;
  }
  // Times only inform; a file whose times could not be set is still the right file.
  file.SetTimes(info.accessTime, info.writeTime);
  return replacement->Commit() ? ZR_OK : ZR_WRITE;
}

ZipResult ZipArchiveObject::settle() {
  if (!held_) return ZR_OK;
  digest_->Wait();
  return putHeldInPlace();
}

ZipResult ZipArchiveObject::putHeldInPlace() {
  HeldFile held = std::move(*held_);
  held_.reset();
  if (held.sha->Finish() != held.expected) {
    platform::Log("extraction: \"%s\" is not the release's file (SHA-256)", held.path.c_str());
    return ZR_DIGEST;
  }
  held.file.file().SetTimes(held.accessTime, held.writeTime);
  return held.file.Commit() ? ZR_OK : ZR_WRITE;
}
