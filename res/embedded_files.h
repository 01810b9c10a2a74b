#pragma once

#include <cstdint>

namespace res {

// The table ends with an entry whose type is null.
struct EmbeddedFile {
  int id;
  const char* type;
  const std::uint8_t* begin;
  const std::uint8_t* end;
};
extern const EmbeddedFile kEmbeddedFiles[];

}  // namespace res
