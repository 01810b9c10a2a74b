// The launcher's settings for one run: the five built-in values and what start-up derives.
#pragma once

#include <memory>
#include <string>

#include "update/package_manifest.h"

struct LauncherSettings {
  std::string commandLine;
  std::string version;
  std::string packageUrl;
  std::string gameRelativePath;
  std::string loginUrl;
  std::string channelId;
  // Signed releases: empty without a feed.
  std::string releaseFeedUrl;
  std::string releasePublicKeys;
  std::string executablePath;
  std::string launcherDir;
  std::string configPath;
  std::string downloadedVersion;
  // What the verified release says the package holds; null without a feed.
  std::shared_ptr<const PackageManifest> manifest;
};

// The five built-in values, in the order the launcher has always loaded them, and the running
// executable's path and folder.
LauncherSettings LoadBuiltInSettings(const std::string& commandLine);

// The version recorded in config.ini beside the launcher; "0" when there is none.
std::string ReadDownloadedVersion(const std::string& configPath);
