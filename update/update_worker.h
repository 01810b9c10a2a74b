// The update worker: downloads the client package, extracts it beside the launcher and records the
// new version, reporting progress, completion or failure to a listener.
#pragma once

#include <memory>
#include <string>

#include "update/package_manifest.h"

// The texts the player sees when an update fails.
inline constexpr char kPackageCreateFailedText[] = "下载失败，请重启电脑重试";
inline constexpr char kDownloadFailedText[] = "下载失败,请稍后重试";
inline constexpr char kExtractFailedText[] = "解压失败，请重启电脑再试";
// A signed release whose files are not what it says: its feed, its signature or the package.
inline constexpr char kVerificationFailedText[] = "更新文件校验失败，请稍后重试";

struct UpdateJob {
  std::string packageUrl;   // UTF-8
  std::string launcherDir;  // the package is downloaded to and extracted into this folder
  std::string configPath;   // config.ini, which receives DownloadedVersion
  std::string version;      // the version recorded once the package is in place
  // A transfer slower than 1 byte per second for this long fails instead of waiting forever.
  long lowSpeedTimeSeconds = 30;
  // From a signed release: every entry installed is checked against it. Null: no checks.
  std::shared_ptr<const PackageManifest> manifest = nullptr;
  // A file of certificate authorities that HTTPS servers are checked against instead of the
  // system's: for tests, which serve HTTPS with an authority of their own. The launcher leaves it
  // empty.
  std::string certificateAuthorities = {};
};

// What the worker reports to; called on the worker's thread.
class IUpdateListener {
 public:
  virtual ~IUpdateListener() = default;
  // The fraction of the package downloaded so far; only once the total size is known.
  virtual void OnProgress(double fraction) = 0;
  // The package is extracted and the version recorded.
  virtual void OnFinished() = 0;
  // The update failed; text is what the player is shown.
  virtual void OnFailed(const std::string& text) = 0;
};

// The worker's whole run on the calling thread. Returns after reporting failure or completion, with
// every file and handle of the run released.
void RunUpdateWorker(const UpdateJob& job, IUpdateListener& listener);

// Starts the worker on a detached thread that reports to the listener, which the thread owns.
void StartUpdateWorker(UpdateJob job, std::unique_ptr<IUpdateListener> listener);
