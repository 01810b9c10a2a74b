#pragma once

#include <cstdint>

#include "platform/pixel_rect.h"

// Component bounds in window pixels. A point on the right or bottom edge lies inside.
struct Rect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;

  std::int64_t Right() const { return std::int64_t{x} + width; }
  std::int64_t Bottom() const { return std::int64_t{y} + height; }
  bool Contains(std::int32_t px, std::int32_t py) const {
    return x <= px && px <= Right() && y <= py && py <= Bottom();
  }
  // True when r lies wholly inside; an identical rectangle counts as contained.
  bool Contains(const Rect& r) const {
    return x <= r.x && Right() >= r.Right() && y <= r.y && Bottom() >= r.Bottom();
  }
  platform::PixelRect ToPixels() const { return {x, y, width, height}; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The common part of two rectangles. Rectangles that only touch intersect, with a width or height
// of 0; false when they are apart.
bool IntersectBounds(const Rect& a, const Rect& b, Rect& out);
