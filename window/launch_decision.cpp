/*
 * Decides under one mutex which of two threads starts the game: each call records its fact, and
 * the call that finds both facts present while started_ is still false claims the start.
 */
#include "window/launch_decision.h"

std::optional<std::string> LaunchDecision::DownloadFinished() {
  std::lock_guard<std::mutex> guard(lock_);
  downloadFinished_ = true;
  if (loginResult_.empty() || started_) return std::nullopt;
  started_ = true;
  return loginResult_;
}

std::optional<std::string> LaunchDecision::LoginArrived(const std::string& result) {
  std::lock_guard<std::mutex> guard(lock_);
  loginResult_ = result;
  // Getting past this check means the download finished first, so this sign-in claims the start.
  if (!downloadFinished_ || started_) return std::nullopt;
  started_ = true;
  return loginResult_;
}

bool LaunchDecision::IsDownloadFinished() const {
  std::lock_guard<std::mutex> guard(lock_);
  return downloadFinished_;
}

std::string LaunchDecision::LoginResult() const {
  std::lock_guard<std::mutex> guard(lock_);
  return loginResult_;
}
