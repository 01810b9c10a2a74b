// The launcher state: progress on the screen, and the game started once the client is in place and
// a sign-in result is held.
#include <cmath>
#include <cstdint>

#include "platform/process.h"
#include "platform/support_log.h"
#include "ui/gdiplus_component.h"
#include "ui/gdiplus_progress_bar.h"
#include "webview/gdiplus_web_browser.h"
#include "window/gdiplus_app.h"
#include "window/launcher_texts.h"

void CGdiPlusApp::SetGamePath(const std::string& path) {
  gameStarter_.SetGamePath(path);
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
  gameStarter_.Start(loginResult);
}
