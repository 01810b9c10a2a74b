// Brings the launcher's folder to the package on the server. From a server that honours byte
// ranges it reads the package's end first, keeps every installed file whose size and CRC-32 match
// their entry, and fetches only the other entries, extracting each as soon as it has arrived; an
// update cut off earlier thus continues where it stopped. From any other server it downloads the
// whole package into download.zip and extracts every entry.
#pragma once

#include <cstdint>
#include <string>

#include "update/update_worker.h"

enum class UpdateResult {
  kDone,
  kCannotCreate,    // download.zip cannot be created or emptied
  kDownloadFailed,  // a transfer failed, or the server's answers do not fit together
  kExtractFailed,   // the package is no archive, or an entry could not be put in place
  // The package is not what the release's manifest says: its size, directory, entries or an
  // entry's content.
  kVerificationFailed,
};

// Leaves download.zip behind; it is the caller's to delete. fetchedBytes: the body bytes of every
// answer of the server.
UpdateResult UpdatePackage(const UpdateJob& job, const std::string& packagePath,
                           IUpdateListener& listener, std::uint64_t& fetchedBytes);
