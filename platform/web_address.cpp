/*
 * Reads web addresses by splitting them into scheme, "//" authority and the rest, then builds a
 * loggable address or an origin from those parts. Query parameters are found separately by
 * scanning after the first '?'. Split never fails: text it cannot read as scheme and authority is
 * all rest.
 */
#include "platform/web_address.h"

#include <algorithm>
#include <charconv>

#include "platform/ascii_case.h"

namespace platform {
namespace {

// Where an address's parts lie: scheme "://" authority path-and-rest.
struct Parts {
  std::string_view scheme;
  std::string_view authority;  // user information, host and port
  std::string_view rest;       // path, query and fragment
  bool hierarchical = false;   // false: no "//" after the scheme, all of it is rest
};

Parts Split(std::string_view url) {
  Parts parts;
  parts.rest = url;
  const std::size_t colon = url.find(':');
  // No scheme when there is no colon or the colon opens the text: "/a?b" is all rest.
  if (colon == std::string_view::npos || colon == 0) return parts;
  for (const char c : url.substr(0, colon)) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    // Any other character before the colon, as in "a b:c", means the colon belongs to no scheme.
    if (!letter && !other) return parts;
  }
  parts.scheme = url.substr(0, colon);
  if (url.substr(colon + 1, 2) != "//") {
    parts.rest = url.substr(colon + 1);
    return parts;
  }
  const std::size_t start = colon + 3;
  // Browsers end a web address's authority at "\" too: "http://a\@b/" is a page of a, not b.
  const std::size_t end = std::min(url.find_first_of("/?#\\", start), url.size());
  parts.authority = url.substr(start, end - start);
  parts.rest = url.substr(end);
  parts.hierarchical = true;
  return parts;
}

std::string_view WithoutUserInformation(std::string_view authority) {
  // The last '@' counts: "a@b@host" leaves "host".
  const std::size_t at = authority.rfind('@');
  return at == std::string_view::npos ? authority : authority.substr(at + 1);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = AsciiLower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string Decoded(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      decoded += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
               HexValue(text[i + 2]) >= 0) {
      decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

}  // namespace

std::string AddressForLog(std::string_view url) {
  const Parts parts = Split(url);
  const std::string_view rest = parts.rest.substr(0, parts.rest.find_first_of("?#"));
  if (!parts.hierarchical) {
    return parts.scheme.empty() ? std::string(rest)
                                : std::string(parts.scheme) + ":" + std::string(rest);
  }
  return std::string(parts.scheme) + "://" + std::string(WithoutUserInformation(parts.authority)) +
         std::string(rest);
}

std::string WebOrigin(std::string_view url) {
  const Parts parts = Split(url);
  const std::string scheme = AsciiLower(parts.scheme);
  if (!parts.hierarchical || (scheme != "http" && scheme != "https")) return {};
  std::string_view host = WithoutUserInformation(parts.authority);
  std::string_view port;
  // A colon inside the brackets of an IPv6 address is no port's.
  const std::size_t colon = host.rfind(':');
  if (colon != std::string_view::npos && host.find(']', colon) == std::string_view::npos) {
    port = host.substr(colon + 1);
    host = host.substr(0, colon);
  }
  if (host.empty()) return {};
  std::string origin = scheme + "://" + AsciiLower(host);
  if (port.empty()) return origin;
  unsigned number = 0;
  const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
  if (error != std::errc() || end != port.data() + port.size() || number > 65535) return {};
  if ((scheme == "http" && number == 80) || (scheme == "https" && number == 443)) return origin;
  return origin + ":" + std::to_string(number);
}

std::optional<std::string> QueryParameter(std::string_view url, std::string_view name) {
  // The first '?' anywhere starts the query, and the first '#' after it ends it.
  const std::size_t question = url.find('?');
  if (question == std::string_view::npos) return std::nullopt;
  std::string_view query = url.substr(question + 1);
  query = query.substr(0, query.find('#'));
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    const std::size_t equals = pair.find('=');
    // Names are compared after decoding, so "b%20c" and "b+c" both match "b c".
    if (Decoded(pair.substr(0, equals)) == name) {
      // A name with no '=' gives empty text, unlike an absent name, which gives nothing.
      return equals == std::string_view::npos ? std::string() : Decoded(pair.substr(equals + 1));
    }
    if (amp == std::string_view::npos) break;
    query = query.substr(amp + 1);
  }
  return std::nullopt;
}

}  // namespace platform
