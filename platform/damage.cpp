/*
 * Cuts each rectangle to the width x height surface and keeps only those with positive area, in
 * input order.
 */
#include "platform/damage.h"

#include <algorithm>

namespace platform {

std::vector<PixelRect> ClipRects(const std::vector<PixelRect>& rects, std::int32_t width,
                                 std::int32_t height) {
  std::vector<PixelRect> clipped;
  for (const PixelRect& r : rects) {
    const std::int64_t left = std::max<std::int64_t>(r.x, 0);
    const std::int64_t top = std::max<std::int64_t>(r.y, 0);
    // Sums are taken in 64 bits so that x + width cannot overflow; for example x = -5, width = 20
    // on a 10-wide surface gives left 0, right 10, width 10.
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{r.x} + r.width, width);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{r.y} + r.height, height);
    if (right > left && bottom > top) {
      clipped.push_back({static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                         static_cast<std::int32_t>(right - left),
                         static_cast<std::int32_t>(bottom - top)});
    }
  }
  return clipped;
}

}  // namespace platform
