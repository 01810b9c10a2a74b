/*
 * Replaces the running launcher with the release's binary. The binary is downloaded into a
 * ReplacementFile beside the executable while its size and SHA-256 are checked. The running
 * executable is then set aside, the new file is committed in its place, and it is started with the
 * same arguments. An environment variable set before that start tells the new launcher it is the
 * replacement, so it reports kCurrent instead of replacing itself again.
 */
#include "release/launcher_replacement.h"

#include <cstdlib>
#include <optional>

#include "platform/process.h"
#include "platform/support_log.h"
#include "platform/web_address.h"
#include "platform/whole_files.h"
#include "update/package_connection.h"

namespace {

// Set for the launcher that a replacement starts.
constexpr char kReplacedVariable[] = "LAUNCHER_REPLACED_ITSELF";
constexpr long kLowSpeedTimeSeconds = 30;

// The binary written beside the executable, checked; empty when it did not check out.
std::optional<platform::ReplacementFile> Download(const LauncherBinary& binary,
                                                  const std::string& executablePath) {
  std::optional<platform::ReplacementFile> file =
      platform::ReplacementFile::Create(executablePath, 0755);
  if (!file) {
    platform::Log("launcher update: no file can be written beside %s", executablePath.c_str());
    return std::nullopt;
  }
  platform::Sha256 digest;
  std::uint64_t received = 0;
  bool tooLong = false;
  PackageConnection connection(binary.url, kLowSpeedTimeSeconds);
  const bool completed =
      connection.get("", "", [&](const ResponseHead& head, std::span<const char> bytes) {
        if (!IsSuccessStatus(head.status)) return false;
        // Written as a subtraction so it cannot overflow, since received never exceeds binary.size
        // here. With size 100 and 90 received, a 20-byte piece sets tooLong and stops the transfer
        // before the excess is written.
        if (bytes.size() > binary.size - received) {
          tooLong = true;
          return false;
        }
        received += bytes.size();
        digest.Add(bytes.data(), bytes.size());
        // Returning the write's result stops the transfer when a write fails, which then shows up
        // as !completed.
        return file->file().Write(bytes.data(), bytes.size());
      });
  // A transfer stopped by tooLong is left to the next check, so it is logged as not the release's
  // launcher rather than as undownloadable.
  if (!tooLong && (!completed || !IsSuccessStatus(connection.head().status))) {
    platform::Log("launcher update: %s cannot be downloaded",
                  platform::AddressForLog(binary.url).c_str());
    return std::nullopt;
  }
  // Short-circuiting means Finish runs only when the size matched.
  if (tooLong || received != binary.size || digest.Finish() != binary.sha256) {
    platform::Log("launcher update: %s is not the release's launcher (size or SHA-256)",
                  platform::AddressForLog(binary.url).c_str());
    return std::nullopt;
  }
  return file;
}

}  // namespace

LauncherReplacement ReplaceLauncher(const LauncherBinary& binary, const std::string& executablePath,
                                    const std::string& commandLine,
                                    const std::function<void()>& letGo) {
  // Any non-empty value counts; a launcher sets it just before starting this one.
  const char* replaced = std::getenv(kReplacedVariable);
  if (replaced != nullptr && *replaced != '\0') {
    // Cleared, so that the game and a launcher it may start again do not inherit it.
    platform::SetEnvironmentValue(kReplacedVariable, "");
    platform::Log("launcher update: this launcher has just replaced the last one");
    return LauncherReplacement::kCurrent;
  }
  const std::optional<platform::Sha256Digest> running = platform::DigestOfFile(executablePath);
  // A digest that cannot be computed is not a match, so the download goes ahead.
  if (running && *running == binary.sha256) return LauncherReplacement::kCurrent;

  std::optional<platform::ReplacementFile> file = Download(binary, executablePath);
  if (!file) return LauncherReplacement::kFailed;
  letGo();
  if (!platform::SetRunningExecutableAside(executablePath)) {
    platform::Log("launcher update: %s cannot be set aside", executablePath.c_str());
    return LauncherReplacement::kFailed;
  }
  if (!file->Commit()) {
    // Where the running file went aside, it comes back.
    const std::string aside = platform::AsideNameOf(executablePath);
    if (platform::IsFile(aside)) platform::MoveFileReplacing(aside, executablePath);
    platform::Log("launcher update: the new launcher cannot take the place of %s",
                  executablePath.c_str());
    return LauncherReplacement::kFailed;
  }
  // Set in this process's environment before StartProcess, so the started launcher inherits it.
  platform::SetEnvironmentValue(kReplacedVariable, "1");
  // The path is quoted so that a path with spaces stays the program's name, and commandLine
  // follows unchanged. C:\Games\L.exe with -x gives "C:\Games\L.exe" -x.
  std::string line = "\"" + executablePath + "\"";
  if (!commandLine.empty()) line += " " + commandLine;
  if (platform::StartProcess(line) != platform::ProcessStart::kStarted) {
    // The new launcher is in place: the next start runs it.
    platform::Log("launcher update: the new launcher is in place but did not start");
    return LauncherReplacement::kFailed;
  }
  platform::Log("launcher update: replaced by the release's launcher, which is started");
  return LauncherReplacement::kStarted;
}
