/*
 * Turns an entry's raw name bytes into UTF-8 text and strips the parts that could place it outside
 * the target folder. Decoding walks the bytes one sequence at a time with WellFormedLength, which
 * tells both whether a sequence is well formed and how many bytes to skip. IsValidUtf8 and
 * DecodeEntryName share it, so their verdicts agree. CleanEntryName repeats its three strippings
 * until a pass changes nothing, because dropping one prefix can expose another.
 */
#include "update/zip_name.h"

#include <array>

#include "platform/code_page_936.h"
#include "platform/utf8_text.h"
#include "update/zip_path.h"

namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// The length of the well-formed UTF-8 sequence at the start of bytes, 0 when it is ill-formed; in
// that case *consumed is the length of its maximal ill-formed subpart (at least 1).
std::size_t WellFormedLength(std::string_view bytes, std::size_t* consumed) {
  // Both callers loop only while bytes is not empty, so bytes[0] exists.
  const auto lead = static_cast<unsigned char>(bytes[0]);
  std::size_t trail = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead < 0x80) {
    *consumed = 1;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    trail = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    trail = 2;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    trail = 3;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
  } else {
    *consumed = 1;
    return 0;
  }
  std::size_t length = 1;
  // Only the first trail byte gets the narrowed range, and later ones reset to 0x80..0xBF. For E0
  // 9F 80, 9F is below A0, so the loop stops at length 1, *consumed is 1 and 0 is returned.
  for (; length <= trail && length < bytes.size(); ++length) {
    const auto byte = static_cast<unsigned char>(bytes[length]);
    if (byte < low || byte > high) break;
    low = 0x80;
    high = 0xBF;
  }
  *consumed = length;
  return length == trail + 1 ? length : 0;
}

bool IsValidUtf8(std::string_view bytes) {
  while (!bytes.empty()) {
    std::size_t consumed = 0;
    if (WellFormedLength(bytes, &consumed) == 0) return false;
    bytes.remove_prefix(consumed);
  }
  return true;
}

}  // namespace

std::string DecodeEntryName(std::string_view bytes, bool utf8Flag) {
  if (!utf8Flag && !IsValidUtf8(bytes)) return platform::DecodeCodePage936(bytes);
  std::string name;
  name.reserve(bytes.size());
  while (!bytes.empty()) {
    std::size_t consumed = 0;
    if (WellFormedLength(bytes, &consumed) != 0) {
      name.append(bytes.substr(0, consumed));
    } else {
      name.append(kReplacementCharacter);
    }
    bytes.remove_prefix(consumed);
  }
  return name;
}

std::string CleanEntryName(std::string name) {
  static constexpr std::array<std::string_view, 4> kParentSteps = {"\\..\\", "\\../", "/../",
                                                                   "/..\\"};
  for (;;) {
    // The drive test looks past the first whole UTF-8 character, so a multi-byte first character
    // followed by ':' is dropped too.
    const std::size_t first = platform::Utf8FirstCharacterLength(name);
    if (first < name.size() && name[first] == ':') {
      name.erase(0, first + 1);
      continue;
    }
    if (!name.empty() && IsPathSeparator(name[0])) {
      name.erase(0, 1);
      continue;
    }
    // The first pattern found wins, not the leftmost of the four.
    bool dropped = false;
    for (const std::string_view step : kParentSteps) {
      const std::size_t at = name.find(step);
      if (at != std::string::npos) {
        // Everything up to and including the step goes: "a/../b" finds "/../" at 1 and becomes
        // "b".
        name.erase(0, at + step.size());
        dropped = true;
        break;
      }
    }
    if (!dropped) return name;
  }
}

bool IsContainedName(std::string_view name) {
  return name.find('\0') == std::string_view::npos && !HasParentLevel(name);
}
