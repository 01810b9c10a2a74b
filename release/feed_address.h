// Addresses named in a release feed, taken relative to the feed's own.
#pragma once

#include <optional>
#include <string>

// The absolute http or https URL that reference names, relative to the feed's URL where it is
// relative; nothing for any other kind of address.
std::optional<std::string> ResolveFeedReference(const std::string& feedUrl,
                                                const std::string& reference);
