// Cutting and counting UTF-8 text by characters (code points). A character is a byte other than a
// continuation byte, with the continuation bytes after it; a continuation byte that opens the text
// begins one too.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Bytes of the first character; 0 for empty text.
std::size_t Utf8FirstCharacterLength(std::string_view text);
std::size_t Utf8CharacterCount(std::string_view text);
// The first maxChars characters, never cut inside a sequence.
std::string Utf8Prefix(std::string_view text, std::size_t maxChars);

}  // namespace platform
