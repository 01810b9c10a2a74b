// Web pages served from memory on a free port of 127.0.0.1, for the length of a test.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class WebPageServer {
 public:
  // Throws std::runtime_error when no port can be had.
  WebPageServer();
  ~WebPageServer();
  WebPageServer(const WebPageServer&) = delete;
  WebPageServer& operator=(const WebPageServer&) = delete;

  // Serves the HTML at the path ("/page.html"); the query of a request is not looked at.
  void AddPage(const std::string& path, const std::string& html);
  std::uint16_t port() const { return port_; }
  std::string Origin() const;
  std::string Url(const std::string& path) const { return Origin() + path; }
  // The request targets in the order they came, queries included.
  std::vector<std::string> Requests() const;

 private:
  void Serve();
  void Answer(int connection);

  int listener_ = -1;
  std::uint16_t port_ = 0;
  mutable std::mutex lock_;
  std::map<std::string, std::string> pages_;
  std::vector<std::string> requests_;
  // One thread per connection: the engine opens connections ahead of its requests and keeps them.
  std::vector<int> connections_;
  std::vector<std::thread> answering_;
  std::thread thread_;
};

}  // namespace testing_support
