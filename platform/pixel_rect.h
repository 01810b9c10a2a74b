#pragma once

#include <cstdint>

namespace platform {

// A rectangle in pixels: left, top, width, height.
struct PixelRect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

}  // namespace platform
