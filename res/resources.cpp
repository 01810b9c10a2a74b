/*
 * Finds built-in strings and embedded files by id through linear scans of their tables; the first
 * matching entry wins.
 */
#include "res/resources.h"

#include "res/embedded_files.h"
#include "res/string_table.h"

namespace res {

std::string LoadString(int id, std::size_t maxChars) {
  for (std::size_t i = 0; i < kStringTableSize; ++i) {
    if (kStringTable[i].id != id) continue;
    std::string_view text = kStringTable[i].text;
    // Cut at maxChars characters, never inside a UTF-8 sequence.
    std::size_t chars = 0;
    std::size_t end = 0;
    // Each step takes one lead byte and then skips continuation bytes (10xxxxxx). For example,
    // "héllo" with maxChars 2 ends at byte 3, giving "hé".
    while (end < text.size() && chars < maxChars) {
      ++end;
      while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
      ++chars;
    }
    return std::string(text.substr(0, end));
  }
  return {};
}

std::span<const std::uint8_t> FindResource(int id, const std::string& type) {
  for (const EmbeddedFile* f = kEmbeddedFiles; f->type != nullptr; ++f) {
    // Only the low 16 bits of id are compared, and the scan stops at the entry whose type is null.
    if (f->id == (id & 0xFFFF) && type == f->type) return {f->begin, f->end};
  }
  return {};
}

}  // namespace res
