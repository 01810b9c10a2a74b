// What the cairo implementation of graphics.h shares between its files: owners of cairo handles
// and the image's decoded surface.
#pragma once

#include <cairo.h>

#include <memory>

#include "platform/graphics.h"

namespace platform {

struct CairoSurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using CairoSurface = std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter>;

struct CairoDeleter {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using CairoContext = std::unique_ptr<cairo_t, CairoDeleter>;

// A decoded image is an ARGB32 image surface; a failed decode holds none.
struct Image::Impl {
  CairoSurface surface;
};

}  // namespace platform
