// Programs are started with posix_spawn and never through a shell: part of a game's command line
// comes from a web page.
#include "platform/process.h"

#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "platform/support_log.h"

extern char** environ;

namespace platform {
namespace {

// The child starts clean whatever this process changed for itself: default signal handling,
// nothing blocked, and no descriptor beyond stdin, stdout and stderr, even one a library opened
// without close-on-exec (the launcher's lock file must not outlive the launcher in the game).
class SpawnSetup {
 public:
  SpawnSetup() {
    attributesMade_ = posix_spawnattr_init(&attributes_) == 0;
    actionsMade_ = posix_spawn_file_actions_init(&actions_) == 0;
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    ready_ = attributesMade_ && actionsMade_ &&
             posix_spawnattr_setflags(&attributes_,
                                      POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0 &&
             posix_spawnattr_setsigmask(&attributes_, &none) == 0 &&
             posix_spawnattr_setsigdefault(&attributes_, &all) == 0 &&
             posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1) == 0;
  }
  ~SpawnSetup() {
    if (actionsMade_) posix_spawn_file_actions_destroy(&actions_);
    if (attributesMade_) posix_spawnattr_destroy(&attributes_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  // glibc reports a failed exec (missing, not executable, not a program) as posix_spawn's result.
  bool Spawn(const std::vector<std::string>& args) {
    if (!ready_) return false;
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawn(&pid, argv[0], &actions_, &attributes_, argv.data(), environ) == 0;
  }

 private:
  posix_spawnattr_t attributes_{};
  posix_spawn_file_actions_t actions_{};
  bool attributesMade_ = false;
  bool actionsMade_ = false;
  bool ready_ = false;
};

bool Spawn(const std::vector<std::string>& args) {
  // A NUL would silently cut an argument, or the program's path, short.
  const auto hasNul = [](const std::string& arg) { return arg.find('\0') != std::string::npos; };
  if (args.empty() || args[0].empty() || std::any_of(args.begin(), args.end(), hasNul)) {
    return false;
  }
  return SpawnSetup().Spawn(args);
}

}  // namespace

bool StartProcess(const std::string& commandLine) {
  return Spawn(SplitCommandLine(commandLine));
}

bool StartExecutable(const std::string& path) {
  return Spawn({path});
}

void ExitProcess(int code) {
  // The last lines say why the launcher ended; a stalled disk delays the end by a second at most.
  FlushSupportLog(1000);
  std::fflush(nullptr);
  _exit(code);
}

}  // namespace platform
