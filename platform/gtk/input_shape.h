// The part of a surface that takes mouse input: every pixel whose alpha is not 0.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

namespace platform::gtk {

// Runs of opaque pixels, row by row, as rectangles; equal runs on consecutive rows are merged.
std::vector<cairo_rectangle_int_t> OpaqueSpans(const std::uint8_t* pixels, int stride, int width,
                                               int height);

}  // namespace platform::gtk
