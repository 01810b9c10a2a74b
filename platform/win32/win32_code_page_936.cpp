// Code page 936 through the system's own tables, one character at a time, so that a byte that
// begins none is replaced alone and decoding goes on after it.
#include "platform/code_page_936.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace {

constexpr UINT kCodePage936 = 936;
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";
constexpr std::string_view kEuroSign = "\xE2\x82\xAC";

}  // namespace

std::string DecodeCodePage936(std::string_view bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size();) {
    const unsigned char lead = static_cast<unsigned char>(bytes[i]);
    // ASCII and 0x80, the euro sign, are the code page's only single bytes.
    if (lead < 0x80) {
      text += bytes[i++];
      continue;
    }
    if (lead == 0x80) {
      text += kEuroSign;
      ++i;
      continue;
    }
    wchar_t wide[2];
    const bool pair =
        i + 1 < bytes.size() &&
        MultiByteToWideChar(kCodePage936, MB_ERR_INVALID_CHARS, bytes.data() + i, 2, wide, 2) == 1;
    if (pair) {
      text += win32::Utf8(std::wstring_view(wide, 1));
      i += 2;
    } else {
      text += kReplacementCharacter;
      ++i;
    }
  }
  return text;
}

}  // namespace platform
