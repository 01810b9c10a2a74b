#include "platform/gtk/input_shape.h"

#include <cstring>

namespace platform::gtk {

std::vector<cairo_rectangle_int_t> OpaqueSpans(const std::uint8_t* pixels, int stride, int width,
                                               int height) {
  // One pass over the rows is far cheaper than GDK's own mask conversion on detailed shapes.
  std::vector<cairo_rectangle_int_t> spans;
  std::vector<cairo_rectangle_int_t> previousRow;
  std::vector<cairo_rectangle_int_t> row;
  for (int y = 0; y < height; ++y) {
    const auto* line =
        reinterpret_cast<const std::uint32_t*>(pixels + static_cast<long>(y) * stride);
    row.clear();
    for (int x = 0; x < width;) {
      while (x < width && (line[x] >> 24) == 0) ++x;
      const int start = x;
      while (x < width && (line[x] >> 24) != 0) ++x;
      if (x > start) row.push_back({start, y, x - start, 1});
    }
    // Rows whose runs equal the previous row's extend those rectangles downwards.
    const bool same =
        row.size() == previousRow.size() &&
        std::equal(row.begin(), row.end(), previousRow.begin(),
                   [](const auto& a, const auto& b) { return a.x == b.x && a.width == b.width; });
    if (same && !row.empty()) {
      for (std::size_t i = 0; i < row.size(); ++i) ++spans[spans.size() - row.size() + i].height;
    } else {
      spans.insert(spans.end(), row.begin(), row.end());
    }
    previousRow.swap(row);
  }
  return spans;
}

}  // namespace platform::gtk
