/*
 * Checks a package against its release's manifest in two stages: checkPackage judges size,
 * directory bytes and entry list before anything is extracted, then expectedDigest and
 * noteExtraction carry each entry's SHA-256 through extraction. Every failure goes through fail,
 * whose flag stays set, so failed() reports a failure from either stage.
 */
#include "update/package_verification.h"

#include <algorithm>
#include <set>
#include <vector>

#include "platform/support_log.h"

bool PackageVerification::checkPackage(ZipHandle* archive, std::uint64_t packageSize,
                                       const ReadAt& read) {
  // Without a manifest nothing is checked; the && skips the entry list once the directory has
  // failed, so only the first failure is logged.
  if (!manifest_) return true;
  return checkDirectory(archive, packageSize, read) && checkEntries(archive);
}

const platform::Sha256Digest* PackageVerification::expectedDigest(const std::string& name) const {
  if (!manifest_) return nullptr;
  const auto found = manifest_->entries.find(name);
  // The pointer refers into the manifest that manifest_ keeps alive, so it stays valid as long as
  // this object does.
  return found == manifest_->entries.end() ? nullptr : &found->second.sha256;
}

void PackageVerification::noteExtraction(ZipResult result) {
  // The extraction's own line names the file.
  if (result == ZR_DIGEST) fail("a file's content is not the release's (SHA-256)");
}

bool PackageVerification::fail(const std::string& what) {
  // Never reset: one failed check marks the whole package; returning false lets each check end
  // with return fail(...).
  failed_ = true;
  platform::Log("verification: %s", what.c_str());
  return false;
}

bool PackageVerification::checkDirectory(ZipHandle* archive, std::uint64_t packageSize,
                                         const ReadAt& read) {
  if (packageSize != manifest_->size) {
    return fail("the package has " + std::to_string(packageSize) + " bytes, not the release's " +
                std::to_string(manifest_->size));
  }
  std::uint64_t offset = 0;
  if (ZipArchive::directoryOffset(archive, &offset) != ZR_OK || offset > packageSize) {
    return fail("the package's central directory cannot be found");
  }
  platform::Sha256 digest;
  std::vector<unsigned char> buffer(256 * 1024);
  // Hashes from the directory's first record to the package's end in 256 KiB reads; offset 100 in
  // a 600,000-byte package gives reads of 262,144, 262,144 and 75,612 bytes, and an offset equal
  // to the size hashes nothing.
  for (std::uint64_t at = offset; at < packageSize;) {
    const std::size_t count =
        static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), packageSize - at));
    if (!read(at, buffer.data(), count)) {
      return fail("the package's central directory cannot be read");
    }
    digest.Add(buffer.data(), count);
    at += count;
  }
  if (digest.Finish() != manifest_->directorySha256) {
    return fail("the package's central directory is not the release's (SHA-256)");
  }
  return true;
}

bool PackageVerification::checkEntries(ZipHandle* archive) {
  ZipEntryInfo info;
  ZipArchive::entryInfo(archive, -1, &info);
  std::set<std::string> seen;
  ZipDirectoryEntry entry;
  // info.index holds the entry count from the index -1 call; the names compared are the cleaned
  // ones directoryEntry returns.
  for (std::int32_t index = 0; index < info.index; ++index) {
    if (ZipArchive::directoryEntry(archive, index, &entry) != ZR_OK) {
      return fail("entry " + std::to_string(index) + " cannot be described");
    }
    const auto listed = manifest_->entries.find(entry.name);
    if (listed == manifest_->entries.end()) {
      return fail("entry \"" + entry.name + "\" is not in the release");
    }
    if (listed->second.size != entry.uncompressedSize) {
      return fail("entry \"" + entry.name + "\" has another size than the release's");
    }
    seen.insert(entry.name);
  }
  // The first loop proves every package entry is listed; this one proves every listed entry is
  // present.
  for (const auto& [name, listed] : manifest_->entries) {
    if (!seen.contains(name))
      return fail("the release's entry \"" + name + "\" is not in the package");
  }
  return true;
}
