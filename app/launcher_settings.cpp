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
  s.executablePath = platform::ExecutablePath();
  s.launcherDir = platform::FolderOf(s.executablePath);
  return s;
}

std::string ReadDownloadedVersion(const std::string& configPath) {
  return platform::ReadIniString(configPath, "Launcher", "DownloadedVersion", "0");
}
