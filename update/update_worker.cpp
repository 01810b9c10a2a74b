#include "update/update_worker.h"

#include <chrono>

#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/support_log.h"
#include "platform/whole_files.h"
#include "update/package_update.h"

void RunUpdateWorker(const UpdateJob& job, IUpdateListener& listener) {
  const std::string packagePath = job.launcherDir + "/download.zip";
  const auto started = std::chrono::steady_clock::now();
  std::uint64_t fetched = 0;
  switch (UpdatePackage(job, packagePath, listener, fetched)) {
    case UpdateResult::kCannotCreate:
      listener.OnFailed(kPackageCreateFailedText);
      return;
    case UpdateResult::kDownloadFailed:
      listener.OnFailed(kDownloadFailedText);
      return;
    case UpdateResult::kExtractFailed:
      listener.OnFailed(kExtractFailedText);
      return;
    case UpdateResult::kVerificationFailed:
      listener.OnFailed(kVerificationFailedText);
      return;
    case UpdateResult::kDone:
      break;
  }
  // Neither result matters: a package left behind is replaced by the next update, and a version
  // that could not be recorded only means the next start updates again. The package goes first:
  // no run reads it again, and removed, its bytes are never written back by the sync below.
  platform::RemoveFile(packagePath);
  // The files are renamed into place unsynced, one by one; once the version says the client is
  // whole, a power cut must not leave it otherwise.
  platform::SyncFileSystem(job.launcherDir);
  const bool recorded =
      platform::WriteIniString(job.configPath, "Launcher", "DownloadedVersion", job.version);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
  platform::Log("update finished: version %s %s; %llu bytes fetched in %.1f s", job.version.c_str(),
                recorded ? "recorded" : "not recorded (config.ini cannot be written)",
                static_cast<unsigned long long>(fetched), took.count());
  listener.OnFinished();
}
