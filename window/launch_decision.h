// The two facts that start the game, brought by two threads: the client is in place, and a sign-in
// result arrived. Whichever comes second starts the game, exactly once.
#pragma once

#include <mutex>
#include <optional>
#include <string>

class LaunchDecision {
 public:
  // The client is in place. Returns the sign-in result to start the game with, when one is held
  // (an empty result counts as none) and no start was decided before.
  std::optional<std::string> DownloadFinished();
  // A sign-in result arrived (it replaces an earlier one). Returns it when the client is in place
  // and no start was decided before.
  std::optional<std::string> LoginArrived(const std::string& result);

  bool IsDownloadFinished() const;
  std::string LoginResult() const;

 private:
  mutable std::mutex lock_;
  bool downloadFinished_ = false;
  std::string loginResult_;
  bool started_ = false;
};
