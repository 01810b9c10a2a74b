// Starts the game with a sign-in result: the quoted game path, a space and the result make its
// command line, and a Windows game starts through Wine where the system is not Windows. When the
// game cannot start, the player is told in an error box. Ending the launcher is the caller's.
#pragma once

#include <mutex>
#include <string>

#include "platform/error_box.h"

class GameStarter {
 public:
  explicit GameStarter(platform::ErrorBox& errors) : errors_(errors) {}

  // Any thread.
  void SetGamePath(const std::string& path);
  std::string GamePath() const;
  void Start(const std::string& loginResult);

 private:
  platform::ErrorBox& errors_;
  mutable std::mutex lock_;
  std::string gamePath_;
};
