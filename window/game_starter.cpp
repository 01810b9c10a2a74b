#include "window/game_starter.h"

#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/support_log.h"
#include "platform/utf8_text.h"
#include "window/launcher_texts.h"

namespace {

// The game's platform builds its command line in a buffer of 512 characters.
constexpr std::size_t kMaxCommandLineChars = 511;

}  // namespace

void GameStarter::SetGamePath(const std::string& path) {
  std::lock_guard<std::mutex> guard(lock_);
  gamePath_ = path;
}

std::string GameStarter::GamePath() const {
  std::lock_guard<std::mutex> guard(lock_);
  return gamePath_;
}

void GameStarter::Start(const std::string& loginResult) {
  const std::string gamePath = GamePath();
  const std::string commandLine = "\"" + gamePath + "\" " + loginResult;
  const std::string folder = platform::CurrentDirectory().value_or("(unknown)");
  // A command line too long for the game's platform is refused rather than cut: a cut sign-in
  // result would only fail later, inside the game.
  if (platform::Utf8CharacterCount(commandLine) > kMaxCommandLineChars) {
    platform::Log("game %s not started: its command line is %zu characters long", gamePath.c_str(),
                  platform::Utf8CharacterCount(commandLine));
    errors_.Show(kStartupErrorText);
    return;
  }
  switch (platform::StartProcess(commandLine)) {
    case platform::ProcessStart::kStarted:
      platform::Log("game %s started in %s: the launcher ends", gamePath.c_str(), folder.c_str());
      return;
    case platform::ProcessStart::kFailed:
      platform::Log("game %s in %s failed to start", gamePath.c_str(), folder.c_str());
      errors_.Show(kStartupErrorText);
      return;
    case platform::ProcessStart::kNoWine:
      platform::Log("game %s is a Windows program and no Wine was found", gamePath.c_str());
      // Reinstalling the game would not help: the player's system lacks Wine.
      errors_.Show(kWineMissingText);
      return;
  }
}
