/*
 * Builds one run's settings from the resource strings and the running executable's location, and
 * reads the recorded client version. configPath, downloadedVersion and manifest are left empty
 * here; start-up fills them after the folder is claimed.
 */
#include "app/launcher_settings.h"

#include "platform/ini_file.h"
#include "platform/paths.h"
#include "res/resources.h"

LauncherSettings LoadBuiltInSettings(const std::string& commandLine) {
  LauncherSettings s;
  s.commandLine = commandLine;
  s.version = res::LoadString(res::kVersion);
  s.packageUrl = res::LoadString(res::kPackageUrl);
  s.gameRelativePath = res::LoadString(res::kGameRelativePath);
  s.loginUrl = res::LoadString(res::kLoginUrl);
  s.channelId = res::LoadString(res::kChannelId);
  // A feed URL and a handful of keys may be longer than the other settings.
  s.releaseFeedUrl = res::LoadString(res::kReleaseFeedUrl, 4096);
  s.releasePublicKeys = res::LoadString(res::kReleasePublicKeys, 4096);
  s.executablePath = platform::ExecutablePath();
  s.launcherDir = platform::FolderOf(s.executablePath);
  return s;
}

std::string ReadDownloadedVersion(const std::string& configPath) {
  // A missing key gives "0", which ApplyRelease takes to mean no client is installed yet.
  return platform::ReadIniString(configPath, "Launcher", "DownloadedVersion", "0");
}
