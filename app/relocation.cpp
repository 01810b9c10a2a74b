// The launcher runs from a per-user folder of its own; started anywhere else, it installs itself
// there, starts the copy and ends.
#include "app/relocation.h"

#include <chrono>
#include <thread>

#include "platform/backend.h"
#include "platform/file_lock.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/support_log.h"
#include "platform/whole_files.h"
#include "window/launcher_texts.h"

namespace {

// Folders are the same when they resolve to the same path; one that cannot be resolved is never
// the same as another.
bool SameFolder(const std::string& a, const std::string& b) {
  const auto resolvedA = platform::ResolvePath(a);
  const auto resolvedB = platform::ResolvePath(b);
  return resolvedA && resolvedB && *resolvedA == *resolvedB;
}

}  // namespace

std::optional<std::string> InstallFolder(const LauncherSettings& settings) {
  const std::optional<std::string> base = platform::UserDataFolder();
  if (!base) return std::nullopt;
  return *base + "/zodozazura_" + settings.channelId;
}

bool RelocateLauncher(const LauncherSettings& settings, platform::ErrorBox& errors) {
  const std::optional<std::string> installDir = InstallFolder(settings);
  // A fresh account may have no data folder yet: make it, as the desktop's own programs do.
  if (!installDir || !platform::MakeFolderTree(*installDir)) {
    platform::Log("relocation: no per-user folder; carrying on from %s",
                  settings.launcherDir.c_str());
    return false;
  }
  if (SameFolder(settings.launcherDir, *installDir)) {
    platform::Log("relocation: running from the per-user folder");
    return false;
  }

  const std::string target = *installDir + "/" + platform::ExecutableFileName("Launcher");
  // A launcher running from there holds its executable: like a running program on Windows, it
  // cannot be replaced, and this launcher carries on from where it was started.
  if (platform::FileLock::IsHeldElsewhere(target)) {
    platform::Log("relocation: %s is running; carrying on from %s", target.c_str(),
                  settings.launcherDir.c_str());
    return false;
  }
  if (platform::IsFile(target)) platform::RemoveFile(target);
  if (!platform::CopyFileReplacing(settings.executablePath, target, 0755)) {
    platform::Log("relocation: copy to %s failed; carrying on from %s", target.c_str(),
                  settings.launcherDir.c_str());
    return false;
  }

  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const bool started = platform::StartExecutable(target);
  platform::Log("relocation: copied to %s; starting it %s", target.c_str(),
                started ? "succeeded" : "failed");
  if (!started) errors.Show(kStartupErrorText);
  return true;
}
