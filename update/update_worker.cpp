#include "update/update_worker.h"

#include <cstdint>
#include <cstdio>
#include <memory>

#include "platform/ini_file.h"
#include "platform/support_log.h"
#include "update/package_download.h"
#include "update/zip_archive.h"

namespace {

struct ArchiveClose {
  void operator()(ZipHandle* handle) const { ZipArchive::close(handle); }
};

// Extracts every entry, in order, into targetDir; stops at the first entry that fails.
bool ExtractPackage(const std::string& packagePath, const std::string& targetDir) {
  std::unique_ptr<ZipHandle, ArchiveClose> archive(ZipArchive::open(packagePath, nullptr));
  if (!archive) {
    platform::Log("extraction: %s is not a zip archive", packagePath.c_str());
    return false;
  }
  ZipEntryInfo info;
  if (const ZipResult result = ZipArchive::entryInfo(archive.get(), -1, &info); result != ZR_OK) {
    platform::Log("extraction: the archive's entries cannot be counted (result 0x%08x)",
                  static_cast<unsigned>(result));
    return false;
  }
  const std::int32_t count = info.index;
  for (std::int32_t index = 0; index < count; ++index) {
    // An entry that cannot be described has no name to extract it to.
    if (const ZipResult result = ZipArchive::entryInfo(archive.get(), index, &info);
        result != ZR_OK) {
      platform::Log("extraction: entry %d cannot be described (result 0x%08x)", index,
                    static_cast<unsigned>(result));
      return false;
    }
    const ZipResult result =
        ZipArchive::extractEntry(archive.get(), index, targetDir + "/" + info.name);
    if (result != ZR_OK) {
      platform::Log("extraction: entry %d \"%s\" failed (result 0x%08x)", index, info.name.c_str(),
                    static_cast<unsigned>(result));
      return false;
    }
  }
  platform::Log("extraction: %d entries in place", count);
  return true;
}

}  // namespace

void RunUpdateWorker(const UpdateJob& job, IUpdateListener& listener) {
  const std::string packagePath = job.launcherDir + "/download.zip";
  switch (DownloadPackage(job.packageUrl, packagePath, job.lowSpeedTimeSeconds, listener)) {
    case DownloadResult::kCannotCreate:
      listener.OnFailed(kPackageCreateFailedText);
      return;
    case DownloadResult::kTransferFailed:
      listener.OnFailed(kDownloadFailedText);
      return;
    case DownloadResult::kOk:
      break;
  }
  if (!ExtractPackage(packagePath, job.launcherDir)) {
    listener.OnFailed(kExtractFailedText);
    return;
  }
  // Neither result matters: a package left behind is replaced by the next update, and a version
  // that could not be recorded only means the next start updates again.
  std::remove(packagePath.c_str());
  platform::WriteIniString(job.configPath, "Launcher", "DownloadedVersion", job.version);
  listener.OnFinished();
}
