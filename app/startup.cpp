/*
 * Runs start-up in a fixed order: log the settings, relocate, claim the folder, write the
 * shortcut, read config.ini, apply any release feed, check the settings, then mark the client
 * current or start the update worker, and finally run the window. The steps behind StartupSteps
 * can be replaced by the caller. A true from relocate or applyRelease, a failed claim, or an empty
 * setting returns 0 early.
 */
#include "app/startup.h"

#include "app/desktop_shortcut.h"
#include "app/folder_instance.h"
#include "app/release_start.h"
#include "app/relocation.h"
#include "platform/support_log.h"
#include "platform/web_address.h"
#include "update/update_worker.h"
#include "window/app_update_listener.h"
#include "window/gdiplus_app.h"
#include "window/launcher_screen.h"
#include "window/launcher_texts.h"

StartupSteps DefaultStartupSteps() {
  StartupSteps steps;
  steps.relocate = RelocateLauncher;
  steps.writeShortcut = [](const LauncherSettings& s) {
    platform::Log("desktop entry %s", CreateDesktopShortcut(s) ? "written" : "not written");
  };
  steps.startUpdateWorker = [](const LauncherSettings& s, CGdiPlusApp& app) {
    UpdateJob job;
    job.packageUrl = s.packageUrl;
    job.launcherDir = s.launcherDir;
    job.configPath = s.configPath;
    job.version = s.version;
    job.manifest = s.manifest;
    // The worker reports progress, completion and failure through an AppUpdateListener bound to
    // app.
    StartUpdateWorker(job, std::make_unique<AppUpdateListener>(app));
  };
  steps.applyRelease = ApplyRelease;
  return steps;
}

int RunStartup(LauncherSettings settings, CGdiPlusApp& app, const StartupSteps& steps) {
  platform::Log("start: launcher %s at %s; package %s; sign-in page %s; channel %s",
                settings.version.c_str(), settings.executablePath.c_str(),
                platform::AddressForLog(settings.packageUrl).c_str(),
                platform::AddressForLog(settings.loginUrl).c_str(), settings.channelId.c_str());
  if (steps.relocate(settings, app.GetErrorBox())) return 0;
  // Claimed only after relocation, so a launcher that has just started its copy elsewhere never
  // holds this folder. Later launchers here make BringToFront run on a thread of its own.
  std::optional<FolderInstance> instance =
      ClaimFolder(settings.executablePath, settings.launcherDir, [&app] { app.BringToFront(); });
  if (!instance) {
    platform::Log("another launcher runs in %s: it comes forward instead",
                  settings.launcherDir.c_str());
    return 0;
  }
  steps.writeShortcut(settings);

  // Must be set before applyRelease, because CheckRelease is given this path.
  settings.configPath = settings.launcherDir + "/config.ini";
  settings.downloadedVersion = ReadDownloadedVersion(settings.configPath);
  if (!settings.releaseFeedUrl.empty() && steps.applyRelease(settings, app, instance)) return 0;
  // This check follows the release step, because a verified feed can supply a version and package
  // URL that the built-ins leave empty.
  if (settings.version.empty() || settings.packageUrl.empty() ||
      settings.gameRelativePath.empty()) {
    platform::Log("a built-in setting is empty: version, package or game path");
    app.GetErrorBox().Show(kStartupErrorText);
    return 0;
  }

  // Versions are never ordered: any difference means the whole package again.
  const bool current = settings.version == settings.downloadedVersion;
  platform::Log("recorded version %s: %s", settings.downloadedVersion.c_str(),
                current ? "the client is current" : "updating the client");
  if (current) {
    // A current client starts no worker; the window learns at once that the download is done.
    app.OnDownloadFinished();
  } else {
    steps.startUpdateWorker(settings, app);
  }

  // A window that cannot be created still ends with 0, with no error box.
  if (app.Create(kScreenWidth, kScreenHeight, settings.loginUrl)) {
    app.SetGamePath(settings.launcherDir + "/" + settings.gameRelativePath);
    app.SetCommandLine(settings.commandLine);
    app.Run();
  } else {
    platform::Log("the launcher window could not be made: no display to show it on");
  }
  return 0;
}
