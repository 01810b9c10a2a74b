// The misbehaving HTTP server of tests/support/fault_server.py on a free port of 127.0.0.1, for
// the length of a test. Its paths:
//   status/404      404 with an HTML body
//   redirect        302 to another path, with an HTML body
//   stall           a Content-Length, then silence until the client goes away (30 s at most)
//   short           a Content-Length, then half the body and a normal close
//   reset           a Content-Length, then part of the body and a connection reset
//   files/<name>    a file under root; query rate=<bytes/s>, chunk=<bytes per write>, nolength=1,
//                   held=<bytes> (no more of the body until Allow lets more through), trickle=1
//                   (while held, a byte each 250 ms)
//   ranged/<name>   a file under root with byte ranges and If-Range; query
//                   validators=strong|weak|date|alternate, held and trickle as above, and
//                   fault=range|norange|short|whole|status|etag from request number after=<n> on,
//                   late=<n> (that request's answer sent after the later ones') (see
//                   fault_server.py)
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/http_server_process.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

class FaultServer {
 public:
  // One request to ranged/, as the server saw it; a header that was not sent is "-".
  struct RangeRequest {
    std::string target;  // path and query
    std::string range;
    std::string ifRange;
    int status = 0;
  };

  // Throws std::runtime_error when the server does not come up.
  explicit FaultServer(const std::filesystem::path& root);

  std::uint16_t port() const { return port_; }
  // The URL of a path and query, given without a leading slash.
  std::string Url(const std::string& pathAndQuery) const;
  // Lets held bodies through up to this many bytes (of all answers to one path and query).
  void Allow(std::uint64_t bytes) const;
  // The requests to ranged/ answered so far, in the order their answers began.
  std::vector<RangeRequest> RangeRequests() const;

 private:
  TempDir stateDir_;
  std::unique_ptr<ServerProcess> process_;
  std::uint16_t port_ = 0;
};

}  // namespace testing_support
