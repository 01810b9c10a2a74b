/*
 * Built-in strings: id and text pairs, kStringTableSize entries long.
 */
#pragma once

#include <cstddef>
#include <string_view>

namespace res {

struct StringEntry {
  int id;
  std::string_view text;
};
extern const StringEntry kStringTable[];
extern const std::size_t kStringTableSize;

}  // namespace res
