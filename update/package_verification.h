// The checks a signed release's manifest makes of its package: the size and the central directory
// before anything is planned, the list of entries, and each entry's content as it is extracted.
// Without a manifest every check passes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "update/package_manifest.h"
#include "update/zip_archive.h"

class PackageVerification {
 public:
  explicit PackageVerification(std::shared_ptr<const PackageManifest> manifest)
      : manifest_(std::move(manifest)) {}

  // Reads size bytes of the package from offset into data; false when they are not there.
  using ReadAt = std::function<bool(std::uint64_t offset, void* data, std::size_t size)>;
  // The package's size, the digest of its directory and end, and its entries against the
  // manifest's: every entry listed with its size, every listed entry there. Logs what failed.
  bool checkPackage(ZipHandle* archive, std::uint64_t packageSize, const ReadAt& read);
  // The digest an entry's content must have; null without a manifest.
  const platform::Sha256Digest* expectedDigest(const std::string& name) const;
  // Notes the result of an extraction: ZR_DIGEST is a failed check.
  void noteExtraction(ZipResult result);
  // A check failed: the package is not the release's.
  bool failed() const { return failed_; }

 private:
  bool fail(const std::string& what);
  bool checkDirectory(ZipHandle* archive, std::uint64_t packageSize, const ReadAt& read);
  bool checkEntries(ZipHandle* archive);

  std::shared_ptr<const PackageManifest> manifest_;
  bool failed_ = false;
};
