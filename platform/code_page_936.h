// Names written by archivers on a Chinese Windows system, in its code page 936 (GBK).
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The text as UTF-8; each byte that begins no character of the code page becomes U+FFFD.
std::string DecodeCodePage936(std::string_view bytes);

}  // namespace platform
