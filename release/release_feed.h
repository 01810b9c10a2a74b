// The release feed: what the operator publishes, signed, for every release. A JSON document:
//
//   {"format": 1, "serial": 7, "version": "1.4.0",
//    "package": {"url": "client-1.4.0.zip", "size": 123, "directory_sha256": "<hex>",
//                "entries": [{"name": "mqtdr/game.exe", "size": 45, "sha256": "<hex>"}, ...]},
//    "launchers": {"linux-x86_64": {"url": "...", "size": 67, "sha256": "<hex>"},
//                  "windows": {...}}}
//
// URLs are absolute or relative to the feed's; "launchers" and each platform in it are optional.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/sha256.h"
#include "update/package_manifest.h"

struct LauncherBinary {
  std::string url;
  std::uint64_t size = 0;
  platform::Sha256Digest sha256{};
};

struct ReleaseFeed {
  // Grows with every feed published: a lower one than a launcher has seen is a replay.
  std::uint64_t serial = 0;
  std::string version;
  std::string packageUrl;
  PackageManifest package;
  std::map<std::string, LauncherBinary> launchers;  // by platform name
};

// Nothing, with what is wrong in *error, unless the text is a feed in the form above.
std::optional<ReleaseFeed> ParseReleaseFeed(std::string_view text, std::string* error);
std::string WriteReleaseFeed(const ReleaseFeed& feed);
