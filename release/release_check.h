// The release feed at start: fetched with its signature, checked against the built-in keys, and
// refused when older than one already seen.
#pragma once

#include <string>

#include "release/release_feed.h"

struct CheckedRelease {
  enum class Status {
    kVerified,
    kUnreachable,  // no answer from the network: nothing is known about the release
    kRejected,     // an answer that does not check out: signature, serial or content
  };
  Status status = Status::kUnreachable;
  // When verified; its URLs absolute.
  ReleaseFeed feed;
};

// The signature is at feedUrl + ".minisig". keys: the built-in minisign keys, ';' between them.
// The highest serial verified is recorded in config.ini; a feed below it is rejected.
CheckedRelease CheckRelease(const std::string& feedUrl, const std::string& keys,
                            const std::string& configPath);
