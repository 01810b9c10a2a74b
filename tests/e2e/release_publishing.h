// What an operator publishes for the signed-release tests: the feed made with launcher-release
// beside the test site's package, signed with minisign and one of the keys made at configure time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/launcher_site.h"

namespace e2e {

inline constexpr char kFeedVersion[] = "1.4.0";

// The key pair's secret key: "a" and "b" are built into the feed launchers, "other" is not.
std::filesystem::path ReleaseKey(const std::string& name);
// The feed the launchers fetch, in the site's folder.
std::filesystem::path Feed(const LauncherSite& site);
// The feed of the package, naming the launchers ("<platform>=<file>"), and its signature.
void Publish(const LauncherSite& site, std::uint64_t serial, const std::filesystem::path& package,
             const std::vector<std::string>& launchers = {}, const std::string& key = "a");
// The release's launcher, in the site: the built one with bytes after its end, which change its
// digest and nothing of what it does.
std::filesystem::path ReleaseLauncher(const LauncherSite& site, const std::filesystem::path& built);

}  // namespace e2e
