// INI files are scanned line by line in place, so that a write can change one value and leave
// every other byte of the file as the player or an older launcher wrote it.
#include "platform/ini_file.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/ascii_case.h"
#include "platform/ini_file_storage.h"
#include "platform/utf8_text.h"
#include "platform/whole_files.h"

namespace platform {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kBlanks = " \t\r\n\v\f";

// An empty result still points into s, so that a value's position in the file is always known.
std::string_view Trim(std::string_view s) {
  const std::size_t first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return s.substr(s.size());
  return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

struct IniLine {
  enum class Kind { kOther, kSection, kKey };
  Kind kind = Kind::kOther;
  std::string_view name;
  std::string_view value;
};

IniLine ParseLine(std::string_view text) {
  const std::string_view line = Trim(text);
  if (line.empty() || line[0] == ';' || line[0] == '#') return {};
  if (line[0] == '[') {
    // The name runs to the last ']'; a header without one still opens a section, so that the keys
    // below it are never taken for the previous section's.
    const std::size_t close = line.rfind(']');
    const std::size_t end = close == std::string_view::npos ? line.size() : close;
    return {IniLine::Kind::kSection, Trim(line.substr(1, end - 1)), {}};
  }
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return {};
  return {IniLine::Kind::kKey, Trim(line.substr(0, equals)), Trim(line.substr(equals + 1))};
}

struct KeyLocation {
  std::optional<std::string_view> value;  // the key's first value, a view into the text
  std::optional<std::size_t> sectionEnd;  // just past the last header or key line of the section
};

KeyLocation Locate(std::string_view text, std::string_view section, std::string_view key) {
  KeyLocation found;
  bool inSection = false;
  std::size_t start = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  while (start < text.size()) {
    const std::size_t lineBreak = text.find('\n', start);
    const std::size_t next = lineBreak == std::string_view::npos ? text.size() : lineBreak + 1;
    const IniLine line = ParseLine(text.substr(start, next - start));
    if (line.kind == IniLine::Kind::kSection)
      inSection = EqualsIgnoringAsciiCase(line.name, section);
    if (inSection && line.kind != IniLine::Kind::kOther) {
      if (line.kind == IniLine::Kind::kKey && EqualsIgnoringAsciiCase(line.name, key)) {
        found.value = line.value;
        return found;
      }
      found.sectionEnd = next;
    }
    start = next;
  }
  return found;
}

std::string_view StripQuotes(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// A line break in any of them, or '=' in the key, would change the file's structure; a key that
// looks like a header or a comment could never be read back.
bool CanWrite(std::string_view section, std::string_view key, std::string_view value) {
  constexpr std::string_view kBreaks("\r\n\0", 3);
  const auto breaks = [&](std::string_view s) {
    return s.find_first_of(kBreaks) != std::string_view::npos;
  };
  return !section.empty() && !key.empty() && !breaks(section) && !breaks(key) && !breaks(value) &&
         key.find('=') == std::string_view::npos && key[0] != '[' && key[0] != ';' && key[0] != '#';
}

std::string LineBreakOf(std::string_view text) {
  const std::size_t lineBreak = text.find('\n');
  return lineBreak != std::string_view::npos && lineBreak > 0 && text[lineBreak - 1] == '\r'
             ? "\r\n"
             : "\n";
}

std::string WithValue(std::string text, std::string_view section, std::string_view key,
                      std::string_view value) {
  const KeyLocation at = Locate(text, section, key);
  if (at.value) {
    text.replace(static_cast<std::size_t>(at.value->data() - text.data()), at.value->size(), value);
    return text;
  }
  const std::string lineBreak = LineBreakOf(text);
  std::string entry = std::string(key) + '=' + std::string(value) + lineBreak;
  if (at.sectionEnd) {
    if (*at.sectionEnd == text.size() && !text.ends_with('\n')) entry.insert(0, lineBreak);
    text.insert(*at.sectionEnd, entry);
    return text;
  }
  const std::size_t bodyStart = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  if (text.size() > bodyStart) {
    if (!text.ends_with('\n')) text += lineBreak;
    text += lineBreak;
  }
  return text + '[' + std::string(section) + ']' + lineBreak + entry;
}

}  // namespace

std::string ReadIniString(const std::string& path, const std::string& section,
                          const std::string& key, const std::string& defaultValue,
                          std::size_t maxChars) {
  const std::optional<IniFileBytes> file = ReadIniFileBytes(path);
  if (!file) return Utf8Prefix(defaultValue, maxChars);
  const KeyLocation at = Locate(file->bytes, Trim(section), Trim(key));
  if (!at.value) return Utf8Prefix(defaultValue, maxChars);
  return Utf8Prefix(StripQuotes(*at.value), maxChars);
}

bool WriteIniString(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& value) {
  const std::string_view sectionName = Trim(section);
  const std::string_view keyName = Trim(key);
  if (!CanWrite(sectionName, keyName, value)) return false;
  std::optional<IniFileBytes> file = ReadIniFileBytes(path);
  if (!file) return false;
  const std::string updated = WithValue(std::move(file->bytes), sectionName, keyName, value);
  return WriteFileAtomically(path, updated, file->permissions);
}

}  // namespace platform
