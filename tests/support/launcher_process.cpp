/*
 * Starts a program as a child in a process group of its own, with an environment built from the
 * test's own plus changes, its standard error sent to a temporary file, and a working folder of
 * its choosing; the destructor kills that whole group, reaps the child and deletes the file.
 * WaitExit polls without blocking and caches the first status it sees, and the destructor reaps
 * only when no status was cached. RunCommand spawns a command through PATH and collects its
 * standard output from a pipe. WaitForWindow, GetWindowGeometry and Xdotool build xdotool command
 * lines on top of it, and WaitForWindow retries through WaitUntil's polling.
 */
#include "tests/support/launcher_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/support/temp_dir.h"

extern char** environ;

namespace testing_support {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::map<std::string, std::string>& env,
                           const std::filesystem::path& workDir) {
  // Copies the current environment into a map keyed by name, so the changes below replace or
  // remove entries by name; an entry with no '=' is dropped.
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const auto eq = entry.find('=');
    if (eq != std::string::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const auto& [k, v] : env) {
    // An empty value means unset, so a variable cannot be passed with an empty value: {"DISPLAY",
    // ""} removes DISPLAY from the child's environment.
    if (v.empty()) {
      vars.erase(k);
    } else {
      vars[k] = v;
    }
  }
  std::vector<std::string> envStrings;
  for (const auto& [k, v] : vars) envStrings.push_back(k + "=" + v);
  std::vector<char*> envp;
  // The pointers point into envStrings, which must outlive the posix_spawn call below; the
  // trailing null pointer ends the array as posix_spawn requires.
  for (auto& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);

  // argv[0] is the program path itself, followed by args in order.
  std::vector<std::string> argStrings{program};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& s : argStrings) argv.push_back(s.data());
  argv.push_back(nullptr);

  // mkstemp replaces the six X characters in place, so pattern afterwards holds the real file name
  // kept in stderrPath_.
  char pattern[] = "/tmp/launcher-child-stderr-XXXXXX";
  const int errFd = mkstemp(pattern);
  if (errFd < 0) throw std::runtime_error("mkstemp failed");
  stderrPath_ = pattern;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's descriptor 2 becomes the temporary file; the parent closes its own errFd after
  // spawning because the child holds a duplicate.
  posix_spawn_file_actions_adddup2(&actions, errFd, 2);
  // The folder change happens in the child before exec, so the test process keeps its own working
  // folder.
  posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // Process group 0 makes the child the leader of a new group whose id equals its pid, which lets
  // the destructor signal -pid_ and reach every descendant still in that group.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);
  // posix_spawn, unlike posix_spawnp, does no PATH search, so program must be a path.
  const int rc = posix_spawn(&pid_, program.c_str(), &actions, &attr, argv.data(), envp.data());
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  close(errFd);
  if (rc != 0) throw std::runtime_error("cannot start " + program);
}

ChildProcess::~ChildProcess() {
  // A negative pid sends SIGKILL to every process in the child's group, including helpers the
  // child started.
  kill(-pid_, SIGKILL);
  // Reaps only when WaitExit has not already collected the status, since a child reaped once
  // cannot be waited for again.
  if (!exitCode_) waitpid(pid_, nullptr, 0);
  std::error_code ec;
  std::filesystem::remove(stderrPath_, ec);
}

std::optional<int> ChildProcess::WaitExit(std::chrono::milliseconds timeout) {
  if (exitCode_) return exitCode_;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      // A normal exit gives its code; a signal gives its number negated, so death by SIGKILL
      // yields -9.
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
      return exitCode_;
    }
    // The deadline is checked after one waitpid, so a zero timeout still looks once before giving
    // up.
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::string ChildProcess::Stderr() const {
  return ReadFile(stderrPath_);
}

std::string RunCommand(const std::vector<std::string>& argvStrings) {
  int pipeFds[2];
  // O_CLOEXEC keeps both pipe ends out of the child except the one dup2'd onto its stdout; if the
  // pipe cannot be made, the output is empty.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return {};
  std::vector<std::string> copy = argvStrings;
  std::vector<char*> argv;
  for (auto& s : copy) argv.push_back(s.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must close its write end, or the read loop below would never see end of file while
  // the parent itself still held it open.
  close(pipeFds[1]);
  std::string out;
  if (rc == 0) {
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) out.append(buffer, n);
    // Output is read until every writer has closed the pipe, then the child is reaped; its exit
    // status is ignored, so a failing command shows only through its output.
    waitpid(pid, nullptr, 0);
  }
  close(pipeFds[0]);
  return out;
}

bool WaitUntil(const std::function<bool()>& predicate, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The predicate is checked before any sleep, so one that already holds returns true at once;
  // otherwise it is polled every 50 ms.
  while (!predicate()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

std::optional<std::string> WaitForWindow(const std::string& name, std::chrono::milliseconds timeout,
                                         pid_t pid) {
  std::string id;
  WaitUntil(
      [&] {
        std::vector<std::string> argv{"xdotool", "search", "--onlyvisible"};
        // xdotool matches any one condition unless told to match all.
        if (pid > 0) {
          argv.insert(argv.end(), {"--all", "--pid", std::to_string(pid)});
        }
        // The ^ and $ anchors make xdotool accept only the whole name; characters in name that
        // have meaning in a pattern are passed as they are.
        argv.insert(argv.end(), {"--name", "^" + name + "$"});
        std::istringstream out(RunCommand(argv));
        // The first output line is the window id; id is captured by reference so the last search's
        // result remains after the wait.
        return static_cast<bool>(std::getline(out, id)) && !id.empty();
      },
      timeout);
  // When the wait ran out, the last search found nothing and getline left id empty.
  if (id.empty()) return std::nullopt;
  return id;
}

std::optional<WindowGeometry> GetWindowGeometry(const std::string& windowId) {
  // --shell prints KEY=value lines, which the loop below splits.
  std::istringstream out(RunCommand({"xdotool", "getwindowgeometry", "--shell", windowId}));
  WindowGeometry g;
  bool any = false;
  for (std::string line; std::getline(out, line);) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    // atoi gives 0 for text that is not a number.
    const int value = std::atoi(line.c_str() + eq + 1);
    // Only an X line counts as proof that a window was found; the comma expression sets both in
    // one statement.
    if (key == "X") g.x = value, any = true;
    if (key == "Y") g.y = value;
    if (key == "WIDTH") g.width = value;
    if (key == "HEIGHT") g.height = value;
  }
  if (!any) return std::nullopt;
  return g;
}

void Xdotool(const std::vector<std::string>& args) {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  // The command's output is discarded.
  RunCommand(argv);
}

}  // namespace testing_support
