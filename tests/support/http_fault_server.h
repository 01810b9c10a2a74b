// The misbehaving HTTP server of tests/support/fault_server.py on a free port of 127.0.0.1, for
// the length of a test. Its paths:
//   status/404      404 with an HTML body
//   redirect        302 to another path, with an HTML body
//   stall           a Content-Length, then silence until the client goes away (30 s at most)
//   short           a Content-Length, then half the body and a normal close
//   reset           a Content-Length, then part of the body and a connection reset
//   files/<name>    a file under root; query rate=<bytes/s>, chunk=<bytes per write>, nolength=1
//   ranged/<name>   a file under root with byte ranges; query fault=range|norange|short|whole|
//                   status|etag from request number after=<n> on (see fault_server.py)
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/http_server_process.h"

namespace testing_support {

class FaultServer {
 public:
  // Throws std::runtime_error when the server does not come up.
  explicit FaultServer(const std::filesystem::path& root);

  std::uint16_t port() const { return port_; }
  // The URL of a path and query, given without a leading slash.
  std::string Url(const std::string& pathAndQuery) const;

 private:
  std::unique_ptr<ServerProcess> process_;
  std::uint16_t port_ = 0;
};

}  // namespace testing_support
