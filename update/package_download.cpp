#include "update/package_download.h"

#include <curl/curl.h>

#include <cstdio>
#include <memory>

#include "update/update_worker.h"

namespace {

// Large buffers keep the number of write calls and receive rounds small on a fast link.
constexpr std::size_t kFileBufferSize = 1 << 20;
constexpr long kReceiveBufferSize = 512 * 1024;
constexpr long kConnectTimeoutSeconds = 10;

struct CurlCleanup {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

struct FileClose {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

std::size_t WritePackage(char* data, std::size_t size, std::size_t count, void* file) {
  // A short count makes libcurl fail the transfer.
  return std::fwrite(data, size, count, static_cast<std::FILE*>(file));
}

int ReportProgress(void* listener, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  // Until the server has told the size, there is no fraction to show.
  if (total > 0) {
    static_cast<IUpdateListener*>(listener)->OnProgress(static_cast<double>(now) /
                                                        static_cast<double>(total));
  }
  return 0;
}

}  // namespace

DownloadResult DownloadPackage(const std::string& url, const std::string& path,
                               long lowSpeedTimeSeconds, IUpdateListener& listener) {
  curl_global_init(CURL_GLOBAL_ALL);
  // A handle that cannot be made fails the transfer below.
  std::unique_ptr<CURL, CurlCleanup> curl(curl_easy_init());

  // Declared before the stream, which uses it until it is closed.
  const auto buffer = std::make_unique_for_overwrite<char[]>(kFileBufferSize);
  std::unique_ptr<std::FILE, FileClose> file(std::fopen(path.c_str(), "wb"));
  if (!file) return DownloadResult::kCannotCreate;
  std::setvbuf(file.get(), buffer.get(), _IOFBF, kFileBufferSize);

  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, WritePackage);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, file.get());
  curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, ReportProgress);
  curl_easy_setopt(curl.get(), CURLOPT_XFERINFODATA, &listener);
  // A server that stalls once connected must not leave the player waiting forever.
  curl_easy_setopt(curl.get(), CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_LOW_SPEED_TIME, lowSpeedTimeSeconds);
  curl_easy_setopt(curl.get(), CURLOPT_BUFFERSIZE, kReceiveBufferSize);
  // This is a worker thread: libcurl must not change the process's signal handling under the
  // UI thread.
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);

  const CURLcode transfer = curl_easy_perform(curl.get());
  // The last buffered bytes reach the file only now; losing them is a failed download.
  const bool closed = std::fclose(file.release()) == 0;
  return transfer == CURLE_OK && closed ? DownloadResult::kOk : DownloadResult::kTransferFailed;
}
