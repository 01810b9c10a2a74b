/*
 * Removes a launcher set aside by an earlier replacement, then checks the built-in release feed. A
 * verified feed either hands over to the launcher it names for this platform, or moves its
 * version, package URL and manifest into settings for the update worker. A rejected feed, or an
 * unreachable one with no installed client, ends start-up after an error box.
 */
#include "app/release_start.h"

#include "platform/paths.h"
#include "platform/support_log.h"
#include "platform/whole_files.h"
#include "release/launcher_replacement.h"
#include "release/release_check.h"
#include "update/update_worker.h"
#include "window/gdiplus_app.h"

namespace {

// A failed replacement never stops the player: the running launcher carries on, claiming its
// folder again if it had let go of it.
bool ReplaceLauncherIfNamed(const ReleaseFeed& feed, const LauncherSettings& settings,
                            CGdiPlusApp& app, std::optional<FolderInstance>& instance) {
  const auto binary = feed.launchers.find(platform::PlatformName());
  if (binary == feed.launchers.end()) return false;
  // The callback lets ReplaceLauncher drop the folder's lock and listener. After any outcome but
  // kStarted, instance may be empty and is claimed again below.
  const LauncherReplacement replacement =
      ReplaceLauncher(binary->second, settings.executablePath, settings.commandLine,
                      [&instance] { instance.reset(); });
  if (replacement == LauncherReplacement::kStarted) return true;
  if (!instance) {
    std::optional<FolderInstance> claimed =
        ClaimFolder(settings.executablePath, settings.launcherDir, [&app] { app.BringToFront(); });
    // Another launcher took the folder in the meantime and was asked to come forward, so this one
    // ends too.
    if (!claimed) return true;
    instance.emplace(std::move(*claimed));
  }
  return false;
}

}  // namespace

bool ApplyRelease(LauncherSettings& settings, CGdiPlusApp& app,
                  std::optional<FolderInstance>& instance) {
  // What a replacement set aside on Windows is free to go once its launcher has ended.
  const std::string aside = platform::AsideNameOf(settings.executablePath);
  if (platform::IsFile(aside)) platform::RemoveFile(aside);

  CheckedRelease release =
      CheckRelease(settings.releaseFeedUrl, settings.releasePublicKeys, settings.configPath);
  switch (release.status) {
    case CheckedRelease::Status::kRejected:
      app.GetErrorBox().Show(kVerificationFailedText);
      return true;
    case CheckedRelease::Status::kUnreachable:
      // An unreachable feed falls back to the installed client; with none recorded ("0") there is
      // nothing to start.
      if (settings.downloadedVersion == "0") {
        app.GetErrorBox().Show(kDownloadFailedText);
        return true;
      }
      platform::Log("release: the installed client %s starts as it is",
                    settings.downloadedVersion.c_str());
      // Making version equal to the recorded one lets RunStartup treat the client as current and
      // skip the update worker.
      settings.version = settings.downloadedVersion;
      return false;
    case CheckedRelease::Status::kVerified:
      break;
  }
  if (ReplaceLauncherIfNamed(release.feed, settings, app, instance)) return true;
  settings.version = release.feed.version;
  settings.packageUrl = release.feed.packageUrl;
  // The manifest is shared: the update job copies this pointer, so the worker checks the package
  // against what the feed verified.
  settings.manifest = std::make_shared<const PackageManifest>(std::move(release.feed.package));
  return false;
}
