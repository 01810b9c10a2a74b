// Programs are started with posix_spawn and never through a shell: part of a game's command line
// comes from a web page. Windows programs are started the same way, through Wine.
#include "platform/process.h"

#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/paths.h"
#include "platform/posix/wine.h"
#include "platform/support_log.h"
#include "platform/windows_executable.h"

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
  bool Spawn(const std::vector<std::string>& args, char* const* environment) {
    if (!ready_) return false;
    const std::vector<char*> argv = NullEnded(args);
    pid_t pid = 0;
    return posix_spawn(&pid, argv[0], &actions_, &attributes_, argv.data(), environment) == 0;
  }

  static std::vector<char*> NullEnded(const std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (const std::string& s : strings) pointers.push_back(const_cast<char*>(s.c_str()));
    pointers.push_back(nullptr);
    return pointers;
  }

 private:
  posix_spawnattr_t attributes_{};
  posix_spawn_file_actions_t actions_{};
  bool attributesMade_ = false;
  bool actionsMade_ = false;
  bool ready_ = false;
};

bool Spawn(const std::vector<std::string>& args, char* const* environment = environ) {
  // A NUL would silently cut an argument, or the program's path, short.
  const auto hasNul = [](const std::string& arg) { return arg.find('\0') != std::string::npos; };
  if (args.empty() || args[0].empty() || std::any_of(args.begin(), args.end(), hasNul)) {
    return false;
  }
  return SpawnSetup().Spawn(args, environment);
}

// Wine hands the program a command line built from these arguments, and the program's C runtime
// splits it into the same arguments again.
ProcessStart SpawnUnderWine(const std::vector<std::string>& args) {
  const std::optional<std::string> wine = FindWine();
  if (!wine) return ProcessStart::kNoWine;
  Log("%s is a Windows program: starting it through %s", args[0].c_str(), wine->c_str());
  std::vector<std::string> wineArgs{*wine};
  wineArgs.insert(wineArgs.end(), args.begin(), args.end());
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
  const std::string folder = FolderOf(ExecutablePath());
  environment = WineEnvironment(std::move(environment), folder.empty() ? "" : folder + "/wine");
  return Spawn(wineArgs, SpawnSetup::NullEnded(environment).data()) ? ProcessStart::kStarted
                                                                    : ProcessStart::kFailed;
}

}  // namespace

ProcessStart StartProcess(const std::string& commandLine) {
  const std::vector<std::string> args = SplitCommandLine(commandLine);
  if (!args.empty() && IsWindowsExecutable(args[0])) return SpawnUnderWine(args);
  return Spawn(args) ? ProcessStart::kStarted : ProcessStart::kFailed;
}

bool StartExecutable(const std::string& path) {
  return Spawn({path});
}

std::string ProgramArguments(int argc, char** argv) {
  return JoinCommandLine(argc, argv);
}

void SetEnvironmentValue(const std::string& name, const std::string& value) {
  ::setenv(name.c_str(), value.c_str(), 1);
}

void ExitProcess(int code) {
  // The last lines say why the launcher ended; a stalled disk delays the end by a second at most.
  FlushSupportLog(1000);
  std::fflush(nullptr);
  _exit(code);
}

}  // namespace platform
