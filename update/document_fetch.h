// A small document fetched whole into memory under the package's rules: certificates checked,
// redirects not followed, only a 2xx answer taken, and no more than a cap.
#pragma once

#include <cstddef>
#include <string>

enum class FetchStatus {
  kFetched,
  kUnreachable,  // no answer, or the server's own trouble (5xx): the network, not the document
  kRefused,      // any other answer than 2xx, or a body over the cap
};

struct FetchedDocument {
  FetchStatus status = FetchStatus::kUnreachable;
  std::string body;
};

FetchedDocument FetchDocument(const std::string& url, std::size_t maxSize);
