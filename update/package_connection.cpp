#include "update/package_connection.h"

#include <curl/curl.h>

#include <charconv>
#include <string_view>

#include "platform/ascii_case.h"
#include "platform/support_log.h"
#include "platform/web_address.h"

namespace {

// A large receive buffer keeps the number of receive rounds small on a fast link.
constexpr long kReceiveBufferSize = 512 * 1024;
constexpr long kConnectTimeoutSeconds = 10;

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                           text.back() == '\n')) {
    text.remove_suffix(1);
  }
  return text;
}

bool ReadNumber(std::string_view& text, std::uint64_t* value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
  if (error != std::errc() || end == text.data()) return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return true;
}

bool Skip(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

}  // namespace

std::optional<ContentRange> ParseContentRange(std::string_view value) {
  constexpr std::string_view kUnit = "bytes ";
  if (!platform::EqualsIgnoringAsciiCase(value.substr(0, kUnit.size()), kUnit)) return std::nullopt;
  value.remove_prefix(kUnit.size());
  ContentRange range;
  if (!ReadNumber(value, &range.first) || !Skip(value, '-') || !ReadNumber(value, &range.last) ||
      !Skip(value, '/') || !ReadNumber(value, &range.total) || !value.empty() ||
      range.first > range.last || range.last >= range.total) {
    return std::nullopt;
  }
  return range;
}

namespace {

struct SlistFree {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

}  // namespace

struct PackageConnection::Curl {
  struct Cleanup {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
  };
  std::unique_ptr<CURL, Cleanup> handle;
  // What the transfer under way uses, until it is finished.
  std::unique_ptr<curl_slist, SlistFree> headers;
  char error[CURL_ERROR_SIZE] = "";
};

PackageConnection::PackageConnection(std::string url, long lowSpeedTimeSeconds,
                                     const std::string& certificateAuthorities)
    : url_(std::move(url)), curl_(std::make_unique<Curl>()) {
  // A handle that cannot be made fails every transfer.
  curl_->handle.reset(curl_easy_init());
  CURL* curl = curl_->handle.get();
  curl_easy_setopt(curl, CURLOPT_URL, url_.c_str());
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  // A server that stalls once connected must not leave the player waiting forever.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, lowSpeedTimeSeconds);
  curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, kReceiveBufferSize);
  // Windows' own TLS fails a certificate whose revocation servers cannot be reached (blocked
  // networks, inspecting proxies); a revoked certificate still fails. Other TLS backends ignore it.
  curl_easy_setopt(curl, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_REVOKE_BEST_EFFORT));
  // libcurl copies the path.
  if (!certificateAuthorities.empty()) {
    curl_easy_setopt(curl, CURLOPT_CAINFO, certificateAuthorities.c_str());
  }
  // This is a worker thread: libcurl must not change the process's signal handling under the
  // UI thread.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // Beside other transfers of a multi handle: one HTTP/2 connection for all where the server
  // offers it (HTTPS only, by ALPN), rather than a connection each. Plain HTTP is HTTP/1.1, and
  // waiting there would hold every other request until the first answer's head has come.
  if (platform::EqualsIgnoringAsciiCase(std::string_view(url_).substr(0, 6), "https:")) {
    curl_easy_setopt(curl, CURLOPT_PIPEWAIT, 1L);
  }
}

PackageConnection::~PackageConnection() = default;

std::size_t PackageConnection::OnHeader(char* data, std::size_t size, std::size_t count,
                                        void* self) {
  auto* connection = static_cast<PackageConnection*>(self);
  const std::string_view line(data, size * count);
  // A new status line (after a 100 Continue, say) starts a new head.
  if (line.starts_with("HTTP/")) connection->head_ = ResponseHead{};
  const std::size_t colon = line.find(':');
  if (colon != std::string_view::npos) {
    const std::string_view name = Trim(line.substr(0, colon));
    const std::string_view value = Trim(line.substr(colon + 1));
    ResponseHead& head = connection->head_;
    if (platform::EqualsIgnoringAsciiCase(name, "Content-Range")) {
      head.range = ParseContentRange(value);
    } else if (platform::EqualsIgnoringAsciiCase(name, "ETag")) {
      head.etag = value;
    } else if (platform::EqualsIgnoringAsciiCase(name, "Last-Modified")) {
      head.lastModified = value;
    } else if (platform::EqualsIgnoringAsciiCase(name, "Content-Type")) {
      head.contentType = value;
    }
  }
  return size * count;
}

std::size_t PackageConnection::OnBody(char* data, std::size_t size, std::size_t count, void* self) {
  auto* connection = static_cast<PackageConnection*>(self);
  CURL* curl = connection->curl_->handle.get();
  if (!connection->headComplete_) {
    connection->headComplete_ = true;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &connection->head_.status);
    curl_off_t length = -1;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    connection->head_.contentLength = length;
  }
  // A short count makes libcurl fail the transfer.
  return (*connection->sink_)(connection->head_, {data, size * count}) ? size * count : 0;
}

bool PackageConnection::get(const std::string& range, const std::string& ifRange,
                            const BodySink& sink) {
  start(range, ifRange, sink);
  return finish(curl_easy_perform(curl_->handle.get()));
}

void PackageConnection::start(const std::string& range, const std::string& ifRange,
                              const BodySink& sink) {
  CURL* curl = curl_->handle.get();
  head_ = ResponseHead{};
  headComplete_ = false;
  sink_ = &sink;
  range_ = range;
  curl_->headers.reset(
      ifRange.empty() ? nullptr : curl_slist_append(nullptr, ("If-Range: " + ifRange).c_str()));
  curl_->error[0] = '\0';
  curl_easy_setopt(curl, CURLOPT_RANGE, range_.empty() ? nullptr : range_.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, curl_->headers.get());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, curl_->error);
}

bool PackageConnection::finish(int curlResult) {
  CURL* curl = curl_->handle.get();
  const auto result = static_cast<CURLcode>(curlResult);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
  curl_->headers.reset();
  sink_ = nullptr;
  if (!headComplete_) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &head_.status);
  curl_off_t received = 0;
  curl_easy_getinfo(curl, CURLINFO_SIZE_DOWNLOAD_T, &received);
  receivedBytes_ += static_cast<std::uint64_t>(received);
  curl_off_t sent = 0;
  curl_off_t firstByte = 0;
  curl_off_t total = 0;
  curl_easy_getinfo(curl, CURLINFO_PRETRANSFER_TIME_T, &sent);
  curl_easy_getinfo(curl, CURLINFO_STARTTRANSFER_TIME_T, &firstByte);
  curl_easy_getinfo(curl, CURLINFO_TOTAL_TIME_T, &total);
  timing_ = {static_cast<double>(firstByte - sent) / 1e6,
             static_cast<double>(total - firstByte) / 1e6, static_cast<std::uint64_t>(received)};
  const char* outcome = result == CURLE_OK        ? "complete"
                        : curl_->error[0] != '\0' ? curl_->error
                                                  : curl_easy_strerror(result);
  platform::Log("GET %s: status %ld, %lld bytes received of %lld announced; %s%s%s",
                platform::AddressForLog(url_).c_str(), head_.status,
                static_cast<long long>(received), static_cast<long long>(head_.contentLength),
                outcome, range_.empty() ? "" : "; range bytes=", range_.c_str());
  return result == CURLE_OK;
}

void* PackageConnection::handle() const {
  return curl_->handle.get();
}
