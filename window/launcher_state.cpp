// The launcher state: progress on the screen, and the game started once the client is in place and
// a sign-in result is held.
#include <cmath>
#include <cstdint>

#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/support_log.h"
#include "platform/utf8_text.h"
#include "ui/gdiplus_component.h"
#include "ui/gdiplus_progress_bar.h"
#include "webview/gdiplus_web_browser.h"
#include "window/gdiplus_app.h"
#include "window/launcher_texts.h"

namespace {

// The game's platform builds its command line in a buffer of 512 characters.
constexpr std::size_t kMaxCommandLineChars = 511;

}  // namespace

void CGdiPlusApp::SetGamePath(const std::string& path) {
  std::lock_guard<std::mutex> guard(gamePathLock_);
  gamePath_ = path;
}

void CGdiPlusApp::SetCommandLine(const std::string& commandLine) {
  commandLine_ = commandLine;
}

void CGdiPlusApp::SetProgress(double fraction) {
  // Before libcurl knows the size, or from a server that lies about it, the fraction means nothing.
  if (!std::isfinite(fraction) || fraction < 0.0 || fraction > 1.0) return;
  if (progress_.Post(fraction) && backend_) backend_->Wake();
}

void CGdiPlusApp::ApplyPendingProgress() {
  const std::optional<double> fraction = progress_.Take();
  if (!fraction || progressBar_ == nullptr) return;
  const auto percent = static_cast<std::int32_t>(*fraction * 100.0);
  progressBar_->SetValue(percent);
  if (statusText_ != nullptr) statusText_->SetText(ProgressText(percent));
}

void CGdiPlusApp::OnDownloadFinished() {
  if (const std::optional<std::string> result = launch_.DownloadFinished()) {
    StartGame(*result);
    platform::ExitProcess(0);
  }
}

void CGdiPlusApp::OnLogin(const std::string& result) {
  // The result is a credential: the log keeps its size only.
  platform::Log("sign-in result arrived (%zu bytes)", result.size());
  if (const std::optional<std::string> start = launch_.LoginArrived(result)) {
    StartGame(*start);
    platform::ExitProcess(0);
  }
  // Still downloading: the page goes, and the progress display it covered shows.
  if (webBrowser_ != nullptr) {
    webBrowser_->SetVisible(false);
    webBrowser_->DestroyBrowserWindow();
  }
}

bool CGdiPlusApp::IsDownloadFinished() const {
  return launch_.IsDownloadFinished();
}

std::string CGdiPlusApp::GetLoginResult() const {
  return launch_.LoginResult();
}

void CGdiPlusApp::StartGame(const std::string& loginResult) {
  std::string gamePath;
  {
    std::lock_guard<std::mutex> guard(gamePathLock_);
    gamePath = gamePath_;
  }
  const std::string commandLine = "\"" + gamePath + "\" " + loginResult;
  const std::string folder = platform::CurrentDirectory().value_or("(unknown)");
  // A command line too long for the game's platform is refused rather than cut: a cut sign-in
  // result would only fail later, inside the game.
  if (platform::Utf8CharacterCount(commandLine) > kMaxCommandLineChars) {
    platform::Log("game %s not started: its command line is %zu characters long", gamePath.c_str(),
                  platform::Utf8CharacterCount(commandLine));
    errorBox_.Show(kStartupErrorText);
    return;
  }
  switch (platform::StartProcess(commandLine)) {
    case platform::ProcessStart::kStarted:
      platform::Log("game %s started in %s: the launcher ends", gamePath.c_str(), folder.c_str());
      return;
    case platform::ProcessStart::kFailed:
      platform::Log("game %s in %s failed to start", gamePath.c_str(), folder.c_str());
      errorBox_.Show(kStartupErrorText);
      return;
    case platform::ProcessStart::kNoWine:
      platform::Log("game %s is a Windows program and no Wine was found", gamePath.c_str());
      // Reinstalling the game would not help: the player's system lacks Wine.
      errorBox_.Show(kWineMissingText);
      return;
  }
}
