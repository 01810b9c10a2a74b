// What a signed release says its package holds. An update handed one checks every byte it installs
// against it.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/sha256.h"

struct ManifestEntry {
  std::uint64_t size = 0;  // of the content, uncompressed
  platform::Sha256Digest sha256{};
};

struct PackageManifest {
  std::uint64_t size = 0;  // of the package
  // Of the package's bytes from its central directory's first record to its end: the directory,
  // the end records and the comment.
  platform::Sha256Digest directorySha256{};
  // Every entry, by its name as the zip reader gives it (folders end in '/').
  std::map<std::string, ManifestEntry> entries;
};
