#include "update/update_worker.h"

#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/whole_files.h"
#include "update/package_update.h"

void RunUpdateWorker(const UpdateJob& job, IUpdateListener& listener) {
  const std::string packagePath = job.launcherDir + "/download.zip";
  switch (UpdatePackage(job, packagePath, listener)) {
    case UpdateResult::kCannotCreate:
      listener.OnFailed(kPackageCreateFailedText);
      return;
    case UpdateResult::kDownloadFailed:
      listener.OnFailed(kDownloadFailedText);
      return;
    case UpdateResult::kExtractFailed:
      listener.OnFailed(kExtractFailedText);
      return;
    case UpdateResult::kDone:
      break;
  }
  // The files are renamed into place unsynced, one by one; once the version says the client is
  // whole, a power cut must not leave it otherwise.
  platform::SyncFileSystem(job.launcherDir);
  // Neither result matters: a package left behind is replaced by the next update, and a version
  // that could not be recorded only means the next start updates again.
  platform::RemoveFile(packagePath);
  platform::WriteIniString(job.configPath, "Launcher", "DownloadedVersion", job.version);
  listener.OnFinished();
}
