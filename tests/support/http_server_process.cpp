/*
 * Runs a server or tool as a child process, reads its standard output through a pipe, and provides
 * helpers to find a free loopback port and to wait until something listens on it. ReadLine and
 * ReadRest share the pending_ buffer that ReadMore fills, so text read past one line is kept for
 * the next call. Wait, Running and Kill share exitCode_, which is set once the child is reaped, so
 * the child is never waited for twice. The destructor kills and reaps the child, then closes the
 * pipe.
 */
#include "tests/support/http_server_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <utility>

extern char** environ;

namespace testing_support {

namespace {

sockaddr_in LocalAddress(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  return address;
}

bool CanConnect(std::uint16_t port) {
  // SOCK_CLOEXEC keeps this probe socket out of any child spawned meanwhile.
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const sockaddr_in address = LocalAddress(port);
  const bool connected =
      connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return connected;
}

int ExitCodeOf(int status) {
  // A death by signal maps to 128 plus the signal number, so SIGKILL gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

ServerProcess::ServerProcess(const std::vector<std::string>& argv, bool captureStderr) {
  int pipeEnds[2];
  // Both ends are close-on-exec, so no other child inherits the pipe; the spawn's dup2 copies the
  // write end onto stdout without that flag.
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  if (captureStderr) posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  // posix_spawnp searches PATH for args[0] and passes on the parent's environment.
  const int error = posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its copy of the write end, so that reads see end of file once the child and
  // its descendants close theirs.
  close(pipeEnds[1]);
  output_ = pipeEnds[0];
  if (error != 0) {
    close(output_);
    throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(error));
  }
}

ServerProcess::~ServerProcess() {
  Kill();
  close(output_);
}

bool ServerProcess::ReadMore(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  pollfd ready{output_, POLLIN, 0};
  // A deadline already passed, a poll timeout, or a poll error all end the wait with false.
  if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) return false;
  char buffer[4096];
  const ssize_t count = read(output_, buffer, sizeof buffer);
  // Zero means the child closed its output, so no more will come.
  if (count <= 0) return false;
  pending_.append(buffer, static_cast<std::size_t>(count));
  return true;
}

std::optional<std::string> ServerProcess::ReadLine(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::size_t newline;
  while ((newline = pending_.find('\n')) == std::string::npos) {
    if (!ReadMore(deadline)) return std::nullopt;
  }
  std::string line = pending_.substr(0, newline);
  // The newline itself is dropped, and any text after it stays in pending_ for the next call.
  pending_.erase(0, newline + 1);
  return line;
}

std::string ServerProcess::ReadRest(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (ReadMore(deadline)) {
  }
  // Returns everything buffered, including partial lines ReadLine left behind, and empties the
  // buffer.
  return std::exchange(pending_, std::string());
}

std::optional<int> ServerProcess::Wait(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!exitCode_) {
    int status = 0;
    // WNOHANG checks without blocking; the check repeats every 5 ms until the deadline.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      exitCode_ = ExitCodeOf(status);
    } else if (std::chrono::steady_clock::now() >= deadline) {
      return std::nullopt;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  return exitCode_;
}

bool ServerProcess::Running() {
  // A zero timeout checks once, and no exit code yet means the child is still running.
  return !Wait(std::chrono::milliseconds(0));
}

void ServerProcess::Kill() {
  if (exitCode_) return;
  kill(pid_, SIGKILL);
  int status = 0;
  // The blocking wait is retried when a signal interrupts it, so that the child is reaped.
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  exitCode_ = ExitCodeOf(status);
}

std::uint16_t FreeLocalPort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = LocalAddress(0);
  socklen_t length = sizeof address;
  if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (fd >= 0) close(fd);
    throw std::runtime_error("no free local port");
  }
  // Binding to port 0 makes the kernel pick a free port; the socket is then closed so the server
  // can bind that port itself.
  close(fd);
  return ntohs(address.sin_port);
}

bool WaitUntilListening(std::uint16_t port, ServerProcess& process,
                        std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (CanConnect(port)) return true;
    // Stops early when the server has already exited, rather than waiting out the whole timeout.
    if (!process.Running()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace testing_support
