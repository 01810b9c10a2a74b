// Runs the real launcher (or another program) as a child in its own process group, for the
// whole-launcher tests under an X server, and drives its window with xdotool.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

class ChildProcess {
 public:
  // Starts program with args, in its own process group, with the environment changes applied
  // (an empty value unsets the variable); stderr goes to a file read by Stderr().
  ChildProcess(const std::string& program, const std::vector<std::string>& args,
               const std::map<std::string, std::string>& env, const std::filesystem::path& workDir);
  // Kills the whole process group: the launcher, a relocated copy it started, the web engine's
  // helpers, a game it started.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  // The exit code (-signal when a signal ended it), or nothing when it is still running after the
  // timeout. Once it has ended, every call gives the same code.
  std::optional<int> WaitExit(std::chrono::milliseconds timeout);
  std::string Stderr() const;

 private:
  pid_t pid_ = -1;
  std::optional<int> exitCode_;
  std::filesystem::path stderrPath_;
};

struct WindowGeometry {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Runs a command (argv, no shell) and returns its standard output; empty on failure.
std::string RunCommand(const std::vector<std::string>& argv);
// The id of the first visible window whose name matches exactly, waiting up to the timeout.
std::optional<std::string> WaitForWindow(const std::string& name, std::chrono::milliseconds timeout,
                                         pid_t pid = 0);
std::optional<WindowGeometry> GetWindowGeometry(const std::string& windowId);
// xdotool with the given arguments.
void Xdotool(const std::vector<std::string>& args);
// Polls until the predicate holds or the timeout passes.
bool WaitUntil(const std::function<bool()>& predicate, std::chrono::milliseconds timeout);

}  // namespace testing_support
