// The launcher's settings for one run: the five built-in values and what start-up derives.
#pragma once

#include <string>

struct LauncherSettings {
  std::string commandLine;
  std::string version;
  std::string packageUrl;
  std::string gameRelativePath;
  std::string loginUrl;
  std::string channelId;
  std::string executablePath;
  std::string launcherDir;
  std::string configPath;
  std::string downloadedVersion;
};

// The five built-in values, in the order the launcher has always loaded them, and the running
// executable's path and folder.
LauncherSettings LoadBuiltInSettings(const std::string& commandLine);

// The version recorded in config.ini beside the launcher; "0" when there is none.
std::string ReadDownloadedVersion(const std::string& configPath);
