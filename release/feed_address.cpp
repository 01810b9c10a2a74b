/*
 * Resolves a reference from a release feed against the feed's URL with libcurl's URL API. The
 * result is kept only when its scheme is http or https.
 */
#include "release/feed_address.h"

#include <curl/curl.h>

#include <memory>
#include <string_view>

namespace {

struct UrlFree {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct TextFree {
  void operator()(char* text) const { curl_free(text); }
};

}  // namespace

std::optional<std::string> ResolveFeedReference(const std::string& feedUrl,
                                                const std::string& reference) {
  const std::unique_ptr<CURLU, UrlFree> url(curl_url());
  // A relative reference set over an absolute URL resolves against it, as a browser would.
  if (!url || curl_url_set(url.get(), CURLUPART_URL, feedUrl.c_str(), 0) != CURLUE_OK ||
      curl_url_set(url.get(), CURLUPART_URL, reference.c_str(), 0) != CURLUE_OK) {
    return std::nullopt;
  }
  char* scheme = nullptr;
  // The scheme is read from the resolved URL. An absolute reference with another scheme replaces
  // the feed's scheme and is refused here.
  if (curl_url_get(url.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK) return std::nullopt;
  // The texts that curl_url_get hands out are released with curl_free when these holders go out of
  // scope, on every return.
  const std::unique_ptr<char, TextFree> schemeText(scheme);
  if (std::string_view(scheme) != "http" && std::string_view(scheme) != "https") {
    return std::nullopt;
  }
  char* resolved = nullptr;
  if (curl_url_get(url.get(), CURLUPART_URL, &resolved, 0) != CURLUE_OK) return std::nullopt;
  const std::unique_ptr<char, TextFree> resolvedText(resolved);
  return std::string(resolved);
}
