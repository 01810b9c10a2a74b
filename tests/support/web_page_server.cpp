/*
 * Serves pages from memory over HTTP/1.1 on a loopback port picked by the kernel. A listener
 * thread accepts connections and starts one answering thread for each; each answers a single
 * request from pages_ and records its target in requests_. lock_ guards pages_, requests_,
 * connections_ and answering_, which the test thread and these threads share. Destruction shuts
 * down the listener, then every connection, joins all threads, and only then closes the
 * descriptors.
 */
#include "tests/support/web_page_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace testing_support {

WebPageServer::WebPageServer() {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // The zeroed address leaves the port 0, which asks the kernel for any free port; getsockname
  // then reports which one.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(listener_, 16) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // The descriptor is closed only if it was opened before a later step failed.
    if (listener_ >= 0) ::close(listener_);
    throw std::runtime_error("no port for the web page server");
  }
  port_ = ntohs(address.sin_port);
  // The thread starts only after port_ is set.
  thread_ = std::thread([this] { Serve(); });
}

WebPageServer::~WebPageServer() {
  // Wakes the accept and the reads below with an error, which ends their threads.
  ::shutdown(listener_, SHUT_RDWR);
  // Joining the accept thread first means no connection or answering thread is added while the
  // loops below walk the lists.
  thread_.join();
  {
    std::lock_guard<std::mutex> guard(lock_);
    for (int connection : connections_) ::shutdown(connection, SHUT_RDWR);
  }
  for (std::thread& answering : answering_) answering.join();
  // Descriptors are closed only after every answering thread has returned, so none of them uses a
  // number the system has reused.
  for (int connection : connections_) ::close(connection);
  ::close(listener_);
}

void WebPageServer::AddPage(const std::string& path, const std::string& html) {
  std::lock_guard<std::mutex> guard(lock_);
  pages_[path] = html;
}

std::string WebPageServer::Origin() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

std::vector<std::string> WebPageServer::Requests() const {
  std::lock_guard<std::mutex> guard(lock_);
  return requests_;
}

void WebPageServer::Serve() {
  for (;;) {
    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) return;
    // Holding the lock while appending keeps connections_ and answering_ in step with each other
    // and with the destructor.
    std::lock_guard<std::mutex> guard(lock_);
    connections_.push_back(connection);
    answering_.emplace_back([this, connection] {
      Answer(connection);
      ::shutdown(connection, SHUT_RDWR);  // one request per connection; closed at the end
    });
  }
}

void WebPageServer::Answer(int connection) {
  std::string request;
  char buffer[4096];
  // Reads until the blank line ending the headers, or until 64 KiB; a request body is never read.
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
    const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
    // A closed or failed connection gets no answer.
    if (n <= 0) return;
    request.append(buffer, static_cast<std::size_t>(n));
  }
  // "GET /path?query HTTP/1.1"
  const std::size_t start = request.find(' ') + 1;
  const std::string target = request.substr(start, request.find(' ', start) - start);
  // The query is cut off before lookup, so /page.html?x=1 finds /page.html, while requests_ keeps
  // the whole target.
  const std::string path = target.substr(0, target.find('?'));
  std::string status = "404 Not Found";
  std::string body = "not found";
  {
    std::lock_guard<std::mutex> guard(lock_);
    requests_.push_back(target);
    if (auto page = pages_.find(path); page != pages_.end()) {
      status = "200 OK";
      body = page->second;
    }
  }
  const std::string response = "HTTP/1.1 " + status +
                               "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                               std::to_string(body.size()) +
                               "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + body;
  std::size_t sent = 0;
  while (sent < response.size()) {
    const ssize_t n =
        ::send(connection, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

}  // namespace testing_support
