// Web addresses as the launcher logs and compares them. Everything here reads text that a server
// or a page chose: nothing is assumed about its form.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The address with nothing that may carry a secret: no query, no fragment, no user name or
// password. Sign-in pages hand tokens over in queries and CDNs sign package addresses with them;
// the support log keeps the rest.
std::string AddressForLog(std::string_view url);

// The origin of an http or https address as a page's location.origin gives it: scheme and host in
// lower case, the port only when it is not the scheme's own. Empty for any other address.
std::string WebOrigin(std::string_view url);

// The first query parameter of that name, percent-decoded ('+' is a space, as in forms); nothing
// when the address has none.
std::optional<std::string> QueryParameter(std::string_view url, std::string_view name);

}  // namespace platform
