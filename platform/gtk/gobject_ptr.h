// Ownership of GLib and cairo handles.
#pragma once

#include <cairo.h>
#include <glib-object.h>

#include <memory>

namespace platform::gtk {

// Drops one reference, so a GObjectPtr owns exactly the reference it was handed.
struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct CairoRegionDestroy {
  void operator()(cairo_region_t* r) const { cairo_region_destroy(r); }
};
using CairoRegionPtr = std::unique_ptr<cairo_region_t, CairoRegionDestroy>;

// unique_ptr skips its deleter on null, so an unset error needs no check before wrapping.
struct GErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

}  // namespace platform::gtk
