// A child process for the length of a test: a server, or a program that talks to one.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

class ServerProcess {
 public:
  // Starts argv[0], searched on PATH. Its standard output, and its standard error when
  // captureStderr, go to a pipe that ReadLine and ReadRest read; otherwise stderr is the test's.
  // Throws std::runtime_error when it cannot be started.
  explicit ServerProcess(const std::vector<std::string>& argv, bool captureStderr = false);
  // Kills the child if it still runs, and reaps it.
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // The next line of output without its newline; nothing at the end of output or after timeout.
  std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);
  // The output not read yet, up to its end or until timeout has passed.
  std::string ReadRest(std::chrono::milliseconds timeout);
  // The exit code (128 + signal number when a signal ended it); nothing when it still runs
  // after timeout.
  std::optional<int> Wait(std::chrono::milliseconds timeout);
  bool Running();
  pid_t pid() const { return pid_; }
  // SIGKILL, then reap.
  void Kill();

 private:
  // Appends what the child wrote; false at its end of output or at the deadline.
  bool ReadMore(std::chrono::steady_clock::time_point deadline);

  pid_t pid_ = -1;
  int output_ = -1;
  std::string pending_;
  std::optional<int> exitCode_;
};

// A port on 127.0.0.1 that nothing listened on a moment ago.
std::uint16_t FreeLocalPort();
// Connects to 127.0.0.1:port until that succeeds (true) or the process ends or timeout passes.
bool WaitUntilListening(std::uint16_t port, ServerProcess& process,
                        std::chrono::milliseconds timeout);

}  // namespace testing_support
