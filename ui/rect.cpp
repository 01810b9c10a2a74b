/*
 * Intersects two rectangles under Rect's inclusive edges, so rectangles that merely touch still
 * share a part.
 */
#include "ui/rect.h"

#include <algorithm>

bool IntersectBounds(const Rect& a, const Rect& b, Rect& out) {
  if (a.x > b.Right() || a.Right() < b.x || a.y > b.Bottom() || a.Bottom() < b.y) return false;
  const std::int32_t x = std::max(a.x, b.x);
  const std::int32_t y = std::max(a.y, b.y);
  // For example, {0,0,10,10} and {10,0,5,5} give x 10 and width min(10,15)-10 = 0.
  out = {x, y, static_cast<std::int32_t>(std::min(a.Right(), b.Right()) - x),
         static_cast<std::int32_t>(std::min(a.Bottom(), b.Bottom()) - y)};
  return true;
}
