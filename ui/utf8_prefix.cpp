/*
 * Cuts UTF-8 text after a count of code points by skipping the continuation bytes, the ones of the
 * form 10xxxxxx.
 */
#include "ui/utf8_prefix.h"

namespace {

bool IsContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::string Utf8Prefix(std::string_view text, std::size_t maxChars) {
  std::size_t end = 0;
  for (std::size_t chars = 0; end < text.size() && chars < maxChars; ++chars) {
    // Each step takes one lead byte plus its continuation bytes, so a two-byte "é" counts once.
    ++end;
    while (end < text.size() && IsContinuationByte(text[end])) ++end;
  }
  return std::string(text.substr(0, end));
}
