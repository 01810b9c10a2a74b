/*
 * Counts and cuts UTF-8 text by code points by taking each first byte with the continuation bytes
 * after it.
 */
#include "platform/utf8_text.h"

namespace platform {
namespace {

bool IsContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::size_t Utf8FirstCharacterLength(std::string_view text) {
  if (text.empty()) return 0;
  std::size_t length = 1;
  while (length < text.size() && IsContinuationByte(text[length])) ++length;
  return length;
}

std::size_t Utf8CharacterCount(std::string_view text) {
  std::size_t count = 0;
  for (; !text.empty(); ++count) text.remove_prefix(Utf8FirstCharacterLength(text));
  return count;
}

std::string Utf8Prefix(std::string_view text, std::size_t maxChars) {
  std::size_t end = 0;
  // Stops at the text's end when maxChars exceeds its characters.
  for (std::size_t chars = 0; end < text.size() && chars < maxChars; ++chars) {
    end += Utf8FirstCharacterLength(text.substr(end));
  }
  return std::string(text.substr(0, end));
}

}  // namespace platform
