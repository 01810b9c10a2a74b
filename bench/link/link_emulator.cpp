// A network link between a client and a server on loopback, for benchmarks of updates at a
// distance where the kernel has no netem: a TCP proxy on 127.0.0.1 that delays every byte by half
// the round trip in each direction, lets a new connection carry data only one round trip after it
// was accepted (its handshake), and shares one rate among all connections of a direction, as one
// access line does.
//
//   link_emulator <server port> <round trip ms> <rate Mbit/s>
//
// Prints "PORT <n>" once it accepts connections on 127.0.0.1:<n>, and forwards each to
// 127.0.0.1:<server port> until it is killed.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Duration = std::chrono::duration<double>;

// What one read may put on the wire at once, so that connections interleave on the shared rate.
constexpr std::size_t kChunk = 16 * 1024;
// Bytes in flight per connection and direction before its sender is read no further: more than the
// bandwidth-delay product of any link measured here, as a window would allow.
constexpr std::size_t kQueueLimit = 8 * 1024 * 1024;

struct Piece {
  Clock::time_point due;
  std::string bytes;  // empty: the sender closed its side here
};

// The shared line of one direction: the time its last byte leaves the sender's end.
struct Line {
  Clock::time_point freeAt{};
};

// One direction of one connection: what was read from `from` and is due at `to`.
struct Flow {
  Line* line = nullptr;
  Clock::time_point open;  // when data may start to flow: one round trip after the accept
  int from = -1;
  int to = -1;
  std::deque<Piece> queue{};
  std::size_t queued = 0;
  std::size_t written = 0;  // of the front piece
  bool readEnded = false;
  bool writeEnded = false;
};

struct Connection {
  Flow up;    // client to server
  Flow down;  // server to client
  ~Connection() {
    close(up.from);
    close(up.to);
  }
  bool finished() const { return up.writeEnded && down.writeEnded; }
};

int Listener(std::uint16_t* port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const int yes = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 64) != 0) {
    std::perror("listen");
    std::exit(1);
  }
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  *port = ntohs(address.sin_port);
  return fd;
}

int ConnectTo(std::uint16_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

void Prepare(int fd) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  const int yes = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
}

class Emulator {
 public:
  Emulator(std::uint16_t serverPort, double roundTripMs, double megabits)
      : serverPort_(serverPort),
        oneWay_(std::chrono::duration_cast<Clock::duration>(Duration(roundTripMs / 2000.0))),
        bytesPerSecond_(megabits * 1e6 / 8) {}

  [[noreturn]] void Run(int listener) {
    for (;;) {
      std::vector<pollfd> polls{{listener, POLLIN, 0}};
      std::vector<Flow*> flows;
      const Clock::time_point now = Clock::now();
      Clock::time_point next = Clock::time_point::max();
      for (const std::unique_ptr<Connection>& connection : connections_) {
        for (Flow* flow : {&connection->up, &connection->down}) {
          short events = 0;
          if (!flow->readEnded && flow->queued < kQueueLimit) events |= POLLIN;
          if (!flow->queue.empty()) {
            if (flow->queue.front().due <= now) {
              events |= POLLOUT;
            } else {
              next = std::min(next, flow->queue.front().due);
            }
          }
          polls.push_back({flow->from, static_cast<short>(events & POLLIN), 0});
          polls.push_back({flow->to, static_cast<short>(events & POLLOUT), 0});
          flows.push_back(flow);
        }
      }
      int timeout = -1;
      if (next != Clock::time_point::max()) {
        timeout = static_cast<int>(
            std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count());
        timeout = std::max(timeout, 0);
      }
      poll(polls.data(), polls.size(), timeout);
      if (polls[0].revents & POLLIN) Accept(listener);
      for (std::size_t i = 0; i < flows.size(); ++i) {
        if (polls[1 + 2 * i].revents & (POLLIN | POLLHUP | POLLERR)) Read(*flows[i]);
        Write(*flows[i]);
      }
      std::erase_if(connections_, [](const std::unique_ptr<Connection>& connection) {
        return connection->finished();
      });
    }
  }

 private:
  void Accept(int listener) {
    const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    const int server = ConnectTo(serverPort_);
    if (server < 0) {
      close(client);
      return;
    }
    Prepare(client);
    Prepare(server);
    auto connection = std::make_unique<Connection>();
    const Clock::time_point open = Clock::now() + 2 * oneWay_;
    connection->up = {&up_, open, client, server};
    connection->down = {&down_, open, server, client};
    connections_.push_back(std::move(connection));
  }

  void Read(Flow& flow) {
    if (flow.readEnded) return;
    std::string bytes(kChunk, '\0');
    const ssize_t got = read(flow.from, bytes.data(), bytes.size());
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
    const Clock::time_point now = std::max(Clock::now(), flow.open);
    if (got <= 0) {
      flow.readEnded = true;
      flow.queue.push_back({now + oneWay_, {}});
      return;
    }
    bytes.resize(static_cast<std::size_t>(got));
    // On the shared line after whatever any connection put on it before.
    Line& line = *flow.line;
    const Clock::time_point start = std::max(now, line.freeAt);
    line.freeAt = start + std::chrono::duration_cast<Clock::duration>(
                              Duration(static_cast<double>(got) / bytesPerSecond_));
    flow.queued += bytes.size();
    flow.queue.push_back({line.freeAt + oneWay_, std::move(bytes)});
  }

  void Write(Flow& flow) {
    while (!flow.queue.empty() && flow.queue.front().due <= Clock::now()) {
      Piece& piece = flow.queue.front();
      if (piece.bytes.empty()) {
        shutdown(flow.to, SHUT_WR);
        flow.writeEnded = true;
        flow.queue.pop_front();
        continue;
      }
      // A receiver that went away (a downloader closing a connection it no longer needs) must not
      // end the emulator by SIGPIPE.
      const ssize_t put = send(flow.to, piece.bytes.data() + flow.written,
                               piece.bytes.size() - flow.written, MSG_NOSIGNAL);
      if (put < 0) {
        if (errno == EAGAIN || errno == EINTR) return;
        // The receiver is gone: nothing more goes either way.
        flow.queue.clear();
        flow.readEnded = flow.writeEnded = true;
        return;
      }
      flow.written += static_cast<std::size_t>(put);
      if (flow.written < piece.bytes.size()) return;
      flow.queued -= piece.bytes.size();
      flow.written = 0;
      flow.queue.pop_front();
    }
  }

  std::uint16_t serverPort_;
  Clock::duration oneWay_;
  double bytesPerSecond_;
  Line up_;
  Line down_;
  std::vector<std::unique_ptr<Connection>> connections_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <server port> <round trip ms> <rate Mbit/s>\n", argv[0]);
    return 2;
  }
  std::uint16_t port = 0;
  const int listener = Listener(&port);
  std::printf("PORT %u\n", static_cast<unsigned>(port));
  std::fflush(stdout);
  Emulator(static_cast<std::uint16_t>(std::atoi(argv[1])), std::atof(argv[2]), std::atof(argv[3]))
      .Run(listener);
}
