#include "update/package_download.h"

#include <curl/curl.h>

#include <cstdio>
#include <memory>

#include "platform/support_log.h"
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

struct Transfer {
  CURL* curl = nullptr;
  std::FILE* file = nullptr;
};

// Redirects are not followed and error statuses carry an error page, not the package.
bool IsSuccess(CURL* curl) {
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  return status >= 200 && status <= 299;
}

std::size_t WritePackage(char* data, std::size_t size, std::size_t count, void* context) {
  const auto* transfer = static_cast<Transfer*>(context);
  // A short count makes libcurl fail the transfer.
  if (!IsSuccess(transfer->curl)) return 0;
  return std::fwrite(data, size, count, transfer->file);
}

int ReportProgress(void* listener, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  // Until the server has told the size, there is no fraction to show.
  if (total > 0) {
    static_cast<IUpdateListener*>(listener)->OnProgress(static_cast<double>(now) /
                                                        static_cast<double>(total));
  }
  return 0;
}

void LogTransfer(CURL* curl, const std::string& url, CURLcode transfer, const char* error,
                 bool closed) {
  long status = 0;
  curl_off_t received = 0;
  curl_off_t announced = -1;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_getinfo(curl, CURLINFO_SIZE_DOWNLOAD_T, &received);
  curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
  const char* outcome = !closed ? "the file could not be written"
                        : transfer != CURLE_OK
                            ? (*error != '\0' ? error : curl_easy_strerror(transfer))
                            : "complete";
  platform::Log("GET %s: status %ld, %lld bytes received of %lld announced; %s", url.c_str(),
                status, static_cast<long long>(received), static_cast<long long>(announced),
                outcome);
}

}  // namespace

DownloadResult DownloadPackage(const std::string& url, const std::string& path,
                               long lowSpeedTimeSeconds, IUpdateListener& listener) {
  // A handle that cannot be made fails the transfer below.
  std::unique_ptr<CURL, CurlCleanup> curl(curl_easy_init());

  // Declared before the stream, which uses it until it is closed.
  const auto buffer = std::make_unique_for_overwrite<char[]>(kFileBufferSize);
  std::unique_ptr<std::FILE, FileClose> file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    platform::Log("download: cannot create %s", path.c_str());
    return DownloadResult::kCannotCreate;
  }
  std::setvbuf(file.get(), buffer.get(), _IOFBF, kFileBufferSize);

  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, WritePackage);
  Transfer transfer{curl.get(), file.get()};
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &transfer);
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
  char error[CURL_ERROR_SIZE] = "";
  curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, error);

  const CURLcode result = curl_easy_perform(curl.get());
  // The last buffered bytes reach the file only now; losing them is a failed download.
  const bool closed = std::fclose(file.release()) == 0;
  LogTransfer(curl.get(), url, result, error, closed);
  return result == CURLE_OK && closed && IsSuccess(curl.get()) ? DownloadResult::kOk
                                                               : DownloadResult::kTransferFailed;
}
