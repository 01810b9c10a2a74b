/*
 * Fetches a whole document without a range, appending the body while the status is 2xx and the
 * size stays within maxSize. It then sorts the outcome into fetched, unreachable or refused.
 */
#include "update/document_fetch.h"

#include "platform/support_log.h"
#include "platform/web_address.h"
#include "update/package_connection.h"

namespace {

constexpr long kLowSpeedTimeSeconds = 30;

}  // namespace

FetchedDocument FetchDocument(const std::string& url, std::size_t maxSize) {
  FetchedDocument document;
  bool overCap = false;
  PackageConnection connection(url, kLowSpeedTimeSeconds);
  const bool completed =
      connection.get("", "", [&](const ResponseHead& head, std::span<const char> bytes) {
        if (!IsSuccessStatus(head.status)) return false;
        // Comparing against the room left, rather than summing, cannot overflow, because
        // body.size() never exceeds maxSize here.
        if (bytes.size() > maxSize - document.body.size()) {
          overCap = true;
          return false;
        }
        document.body.append(bytes.data(), bytes.size());
        return true;
      });
  const long status = connection.head().status;
  if (completed && IsSuccessStatus(status)) {
    document.status = FetchStatus::kFetched;
  } else if (overCap) {
    document.status = FetchStatus::kRefused;
    platform::Log("GET %s: more than %zu bytes; refused", platform::AddressForLog(url).c_str(),
                  maxSize);
  } else if (status == 0 || status >= 500 || IsSuccessStatus(status)) {
    // No answer, the server's trouble, or an answer cut off on the way.
    document.status = FetchStatus::kUnreachable;
  } else {
    // Other answers that are not 2xx, such as 4xx or a redirect, refuse the document itself.
    document.status = FetchStatus::kRefused;
  }
  // A fetch that fails returns no partial body.
  if (document.status != FetchStatus::kFetched) document.body.clear();
  return document;
}
