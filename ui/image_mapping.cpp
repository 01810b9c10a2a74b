/*
 * Scales a part of a component's bounds into the pixel rectangle of an image stretched over those
 * bounds.
 */
#include "ui/image_mapping.h"

Rect MapPartToImage(const Rect& bounds, const Rect& part, std::uint32_t imageWidth,
                    std::uint32_t imageHeight) {
  using U = std::uint32_t;
  const U boundsWidth = U(bounds.width);
  const U boundsHeight = U(bounds.height);
  // For example, bounds x 10 width 200, part x 60 width 50, image 400 wide: x is (60-10)*400/200 =
  // 100 and width is 50*400/200 = 100.
  return {static_cast<std::int32_t>((U(part.x) - U(bounds.x)) * imageWidth / boundsWidth),
          static_cast<std::int32_t>((U(part.y) - U(bounds.y)) * imageHeight / boundsHeight),
          static_cast<std::int32_t>(U(part.width) * imageWidth / boundsWidth),
          static_cast<std::int32_t>(U(part.height) * imageHeight / boundsHeight)};
}
