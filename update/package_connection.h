// One HTTP connection to the package server through libcurl: whole or ranged GETs of the package
// URL, one after another on the same connection (or on a multi handle's), each logged to the
// support log.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// A Content-Range of "bytes first-last/total".
struct ContentRange {
  std::uint64_t first = 0;
  std::uint64_t last = 0;
  std::uint64_t total = 0;
  bool operator==(const ContentRange&) const = default;
};

// "bytes first-last/total", nothing else.
std::optional<ContentRange> ParseContentRange(std::string_view value);

// What a response said before its body.
struct ResponseHead {
  long status = 0;
  std::optional<ContentRange> range;  // empty when missing or not of the form above
  std::string etag;
  std::string lastModified;
  std::string contentType;
  std::int64_t contentLength = -1;  // -1 when not announced
};

// How long an answer took, for an estimate of the link: from the request's sending to the first
// byte of the answer, and from there to its last.
struct ResponseTiming {
  double firstByteSeconds = 0;
  double bodySeconds = 0;
  std::uint64_t bodyBytes = 0;
};

// Receives each piece of a response's body; returning false stops the transfer.
using BodySink = std::function<bool(const ResponseHead& head, std::span<const char> bytes)>;

class PackageConnection {
 public:
  // certificateAuthorities: see UpdateJob; empty, the system's.
  PackageConnection(std::string url, long lowSpeedTimeSeconds,
                    const std::string& certificateAuthorities = "");
  ~PackageConnection();
  PackageConnection(const PackageConnection&) = delete;
  PackageConnection& operator=(const PackageConnection&) = delete;

  // GETs the package: all of it when range is empty, else the range in Range's syntax ("a-b" or
  // "-n"), sent with If-Range: ifRange when that is not empty. True when the transfer ran to its
  // end; false when it failed or the sink stopped it. head() then tells what the server said.
  bool get(const std::string& range, const std::string& ifRange, const BodySink& sink);
  // The same GET run by the caller's libcurl multi handle: start sets it up on handle() (a CURL*),
  // and finish, once it ended with that CURLcode, logs it and tells whether it ran to its end. The
  // sink must outlive the transfer.
  void start(const std::string& range, const std::string& ifRange, const BodySink& sink);
  bool finish(int curlResult);
  void* handle() const;
  const ResponseHead& head() const { return head_; }
  const ResponseTiming& timing() const { return timing_; }
  // The body bytes of every answer so far, whatever became of them.
  std::uint64_t receivedBytes() const { return receivedBytes_; }

 private:
  struct Curl;
  static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);
  static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);

  std::string url_;
  std::string range_;
  std::unique_ptr<Curl> curl_;
  ResponseHead head_;
  ResponseTiming timing_;
  bool headComplete_ = false;
  std::uint64_t receivedBytes_ = 0;
  const BodySink* sink_ = nullptr;
};

// True for 2xx: redirects are not followed and error statuses carry an error page.
inline bool IsSuccessStatus(long status) {
  return status >= 200 && status <= 299;
}
