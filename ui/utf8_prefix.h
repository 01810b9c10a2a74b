#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The first maxChars characters (code points) of UTF-8 text, never cut inside a sequence.
std::string Utf8Prefix(std::string_view text, std::size_t maxChars);
