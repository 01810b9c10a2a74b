// Damaged rectangles of a surface, as presentations receive them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pixel_rect.h"

namespace platform {

// The rectangles cut to a width x height surface; empty ones dropped.
std::vector<PixelRect> ClipRects(const std::vector<PixelRect>& rects, std::int32_t width,
                                 std::int32_t height);

}  // namespace platform
