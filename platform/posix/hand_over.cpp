// An abstract Unix socket per user and folder: nothing on disk to go stale, and the kernel frees
// the name when its process ends however it ends.
#include "platform/hand_over.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/paths.h"
#include "platform/posix/file_descriptor.h"

namespace platform {
namespace {

// The folder as its canonical path, so that every spelling of it meets at one name; hashed, since
// an abstract name holds at most 107 bytes.
sockaddr_un AddressFor(const std::string& folder, socklen_t& length) {
  const std::string path = ResolvePath(folder).value_or(folder);
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (unsigned char c : path) hash = (hash ^ c) * 1099511628211ull;
  char name[64];
  const int nameLength =
      std::snprintf(name, sizeof name, "tarnwick-launcher/%u/%016llx",
                    static_cast<unsigned>(::getuid()), static_cast<unsigned long long>(hash));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path[0] stays 0: the abstract namespace.
  std::memcpy(address.sun_path + 1, name, static_cast<std::size_t>(nameLength));
  length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + nameLength);
  return address;
}

// Abstract names carry no permissions: only a process of this user counts.
bool IsSameUser(int socket) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

class SocketListener final : public HandOverListener {
 public:
  SocketListener(FileDescriptor socket, FileDescriptor stopRead, FileDescriptor stopWrite,
                 std::function<void()> onRequest)
      : socket_(std::move(socket)),
        stopRead_(std::move(stopRead)),
        stopWrite_(std::move(stopWrite)),
        onRequest_(std::move(onRequest)),
        thread_([this] { Listen(); }) {}

  ~SocketListener() override {
    const char stop = 0;
    while (::write(stopWrite_.get(), &stop, 1) < 0 && errno == EINTR) {
    }
    thread_.join();
  }

 private:
  void Listen() {
    for (;;) {
      pollfd fds[2] = {{socket_.get(), POLLIN, 0}, {stopRead_.get(), POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[1].revents != 0) return;
      const FileDescriptor peer(::accept4(socket_.get(), nullptr, nullptr, SOCK_CLOEXEC));
      if (peer.valid() && IsSameUser(peer.get())) onRequest_();
    }
  }

  FileDescriptor socket_;
  FileDescriptor stopRead_;
  FileDescriptor stopWrite_;
  std::function<void()> onRequest_;
  std::thread thread_;
};

}  // namespace

std::unique_ptr<HandOverListener> HandOverListener::Start(const std::string& folder,
                                                          std::function<void()> onRequest) {
  socklen_t length = 0;
  const sockaddr_un address = AddressFor(folder, length);
  FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket.valid() ||
      ::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
      ::listen(socket.get(), 8) != 0) {
    return nullptr;
  }
  int stop[2];
  if (::pipe2(stop, O_CLOEXEC) != 0) return nullptr;
  return std::make_unique<SocketListener>(std::move(socket), FileDescriptor(stop[0]),
                                          FileDescriptor(stop[1]), std::move(onRequest));
}

bool RequestHandOver(const std::string& folder) {
  socklen_t length = 0;
  const sockaddr_un address = AddressFor(folder, length);
  const FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  return socket.valid() &&
         ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
         IsSameUser(socket.get());
}

}  // namespace platform
