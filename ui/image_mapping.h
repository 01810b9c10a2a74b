// Which pixels of an image lie under part of a component that the image is stretched over.
#pragma once

#include <cstdint>

#include "ui/rect.h"

// Maps the part rectangle (window pixels, inside bounds) to the source rectangle of an image of
// imageWidth x imageHeight pixels stretched over the whole bounds. The arithmetic is unsigned
// 32-bit, multiplication before truncating division, so every piece lands exactly where GDI+ put
// it; the caller makes sure that the bounds are not empty.
Rect MapPartToImage(const Rect& bounds, const Rect& part, std::uint32_t imageWidth,
                    std::uint32_t imageHeight);
