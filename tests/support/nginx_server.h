// nginx serving a folder on a free port of 127.0.0.1, with its configuration, logs, pid file and
// temporary files in a folder of its own, for the length of a test or benchmark.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/http_server_process.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

class NginxServer {
 public:
  struct Options {
    // 0: a free port.
    std::uint16_t port = 0;
    // nginx's limit_rate for every response ("1200k"); empty: as fast as it goes.
    std::string rateLimit;
    // false: byte ranges are ignored and every answer is the whole file (200).
    bool ranges = true;
    // Paths (with their leading slash) passed on to another server's URL, each byte as it comes.
    std::vector<std::pair<std::string, std::string>> proxies;
    // Both set: HTTPS with HTTP/2 offered, with this certificate chain and key (PEM files).
    std::string certificate = {};
    std::string certificateKey = {};
  };

  // Serves the files under root. Throws std::runtime_error when nginx does not come up.
  explicit NginxServer(const std::filesystem::path& root) : NginxServer(root, Options{}) {}
  NginxServer(const std::filesystem::path& root, const Options& options);

  std::uint16_t port() const { return port_; }
  // The URL of a path under root, given without a leading slash.
  std::string Url(const std::string& path) const;
  // One line per request, in nginx's combined format.
  std::filesystem::path AccessLog() const { return prefix_ / "access.log"; }
  // The body bytes sent so far over every request, from the access log.
  std::uint64_t SentBytes() const;
  // One request as nginx logged it, in the order answered; a header that was not sent is empty.
  struct Request {
    int status = 0;
    std::string range;
    std::string ifRange;
    std::string etag;              // what nginx answered
    std::uint64_t connection = 0;  // nginx's serial number of the connection
    std::string protocol;          // "h2" for HTTP/2, else empty
    double start = 0;              // seconds since the epoch, to the millisecond
    double end = 0;
  };
  std::vector<Request> Requests() const;

 private:
  TempDir prefix_;
  std::uint16_t port_ = 0;
  std::string scheme_ = "http";
  std::unique_ptr<ServerProcess> process_;
};

}  // namespace testing_support
