#include "platform/code_page_936.h"

#include <iconv.h>

#include <cerrno>

namespace platform {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

class Converter {
 public:
  Converter() : handle_(::iconv_open("UTF-8", "CP936")) {}
  ~Converter() {
    if (valid()) ::iconv_close(handle_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return handle_; }

 private:
  iconv_t handle_;
};

}  // namespace

std::string DecodeCodePage936(std::string_view bytes) {
  std::string text;
  Converter converter;
  // A character of the code page is at most two bytes and becomes at most three in UTF-8, as does
  // U+FFFD in place of one byte.
  std::string buffer(3 * bytes.size(), '\0');
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  while (inLeft > 0) {
    char* out = buffer.data();
    std::size_t outLeft = buffer.size();
    const bool converted = converter.valid() && ::iconv(converter.get(), &in, &inLeft, &out,
                                                        &outLeft) != static_cast<std::size_t>(-1);
    text.append(buffer.data(), static_cast<std::size_t>(out - buffer.data()));
    if (converted) break;
    // An invalid or cut-off sequence: its first byte is replaced, and decoding goes on after it.
    // ASCII is never invalid here, unless the system has no converter for the code page at all.
    text.append(static_cast<unsigned char>(*in) < 0x80 ? std::string_view(in, 1)
                                                       : kReplacementCharacter);
    ++in;
    --inLeft;
  }
  return text;
}

}  // namespace platform
