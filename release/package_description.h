// What a client package holds, as a release feed lists it: judged by the launcher's own zip reader,
// so that a package the launcher would refuse is never published.
#pragma once

#include <optional>
#include <string>

#include "update/package_manifest.h"

// The package's size, the digest of its directory and end, and every entry's name, size and
// content digest; nothing, with the reason in *error, for a package the launcher refuses.
std::optional<PackageManifest> DescribePackage(const std::string& path, std::string* error);
