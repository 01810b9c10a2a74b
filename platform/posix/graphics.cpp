// Graphics over a cairo ARGB32 image surface; text through pango, fonts through fontconfig.
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/pixel_math.h"
#include "platform/posix/graphics_cairo.h"

namespace platform {

namespace {

struct GObjectDeleter {
  void operator()(gpointer object) const { g_object_unref(object); }
};
using PangoLayoutPtr = std::unique_ptr<PangoLayout, GObjectDeleter>;

struct FontDescriptionDeleter {
  void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
using FontDescription = std::unique_ptr<PangoFontDescription, FontDescriptionDeleter>;

void SetSourceArgb(cairo_t* cr, std::uint32_t argb) {
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                        (argb & 0xFF) / 255.0, (argb >> 24) / 255.0);
}

}  // namespace

struct Graphics::Impl {
  CairoSurface surface;
  CairoContext cr;
  std::optional<PixelRect> clip;

  PixelRect Whole() const {
    return {0, 0, cairo_image_surface_get_width(surface.get()),
            cairo_image_surface_get_height(surface.get())};
  }
};

Graphics::Graphics(std::int32_t width, std::int32_t height) : impl_(std::make_unique<Impl>()) {
  // A new image surface is zero-filled: fully transparent.
  impl_->surface.reset(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 0), std::max(height, 0)));
  impl_->cr.reset(cairo_create(impl_->surface.get()));
}

Graphics::~Graphics() = default;

std::int32_t Graphics::Width() const {
  return impl_->Whole().width;
}
std::int32_t Graphics::Height() const {
  return impl_->Whole().height;
}
std::int32_t Graphics::Stride() const {
  return cairo_image_surface_get_stride(impl_->surface.get());
}

const std::uint8_t* Graphics::Pixels() {
  cairo_surface_flush(impl_->surface.get());
  return cairo_image_surface_get_data(impl_->surface.get());
}

std::uint32_t Graphics::PixelAt(std::int32_t x, std::int32_t y) {
  const std::uint8_t* pixels = Pixels();
  if (pixels == nullptr || x < 0 || y < 0 || x >= Width() || y >= Height()) return 0;
  return reinterpret_cast<const std::uint32_t*>(pixels + std::size_t(y) * Stride())[x];
}

PixelRect Graphics::GetClipBounds() const {
  if (!impl_->clip) return impl_->Whole();
  return Intersect(*impl_->clip, impl_->Whole()).value_or(PixelRect{});
}

void Graphics::SetClip(const PixelRect& r) {
  cairo_t* cr = impl_->cr.get();
  impl_->clip = r;
  cairo_reset_clip(cr);
  cairo_rectangle(cr, r.x, r.y, std::max(r.width, 0), std::max(r.height, 0));
  cairo_clip(cr);
}

void Graphics::Clear(std::uint32_t argb) {
  // Written directly: exact premultiplied values, no blending, and no rounding through doubles.
  const PixelRect area = GetClipBounds();
  if (area.width <= 0 || area.height <= 0) return;
  cairo_surface_t* surface = impl_->surface.get();
  cairo_surface_flush(surface);
  std::uint8_t* pixels = cairo_image_surface_get_data(surface);
  if (pixels == nullptr) return;
  const std::uint32_t value = Premultiply(argb);
  for (std::int32_t y = area.y; y < area.y + area.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(pixels + std::size_t(y) * Stride());
    std::fill(row + area.x, row + area.x + area.width, value);
  }
  cairo_surface_mark_dirty_rectangle(surface, area.x, area.y, area.width, area.height);
}

void Graphics::FillRectangle(std::uint32_t argb, const PixelRect& r) {
  if (r.width <= 0 || r.height <= 0) return;
  cairo_t* cr = impl_->cr.get();
  SetSourceArgb(cr, argb);
  cairo_rectangle(cr, r.x, r.y, r.width, r.height);
  cairo_fill(cr);
}

bool Graphics::DrawImage(const Image& image, const PixelRect& dst, const PixelRect& src) {
  if (!image.Ok() || dst.width <= 0 || dst.height <= 0 || src.width <= 0 || src.height <= 0) {
    return false;
  }
  cairo_surface_t* picture = image.impl().surface.get();
  // Only the part of the source inside the picture is drawn, where the full mapping puts it.
  const std::optional<PixelRect> inside =
      Intersect(src, {0, 0, std::int32_t(image.Width()), std::int32_t(image.Height())});
  if (!inside) return false;
  const double scaleX = double(dst.width) / src.width;
  const double scaleY = double(dst.height) / src.height;
  // A subsurface with padded edges: the filter never reaches pixels outside the source rectangle.
  CairoSurface part(cairo_surface_create_for_rectangle(picture, inside->x, inside->y, inside->width,
                                                       inside->height));
  cairo_t* cr = impl_->cr.get();
  cairo_save(cr);
  cairo_translate(cr, dst.x + (inside->x - src.x) * scaleX, dst.y + (inside->y - src.y) * scaleY);
  cairo_scale(cr, scaleX, scaleY);
  cairo_set_source_surface(cr, part.get(), 0, 0);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_rectangle(cr, 0, 0, inside->width, inside->height);
  cairo_fill(cr);
  cairo_restore(cr);
  return cairo_status(cr) == CAIRO_STATUS_SUCCESS;
}

bool Graphics::DrawString(const std::string& text, float x, float y, float width, float height,
                          const std::string& family, float pixelSize, std::uint32_t alignFlags,
                          std::uint32_t argb) {
  // A NaN or infinity would put the cairo context into an error state for good: refuse it here.
  const bool finite = std::isfinite(x) && std::isfinite(y) && std::isfinite(width) &&
                      std::isfinite(height) && std::isfinite(pixelSize);
  if (!finite || width <= 0 || height <= 0 || pixelSize <= 0) return false;
  if (text.empty()) return true;
  cairo_t* cr = impl_->cr.get();
  PangoLayoutPtr layout(pango_cairo_create_layout(cr));
  // Fontconfig resolves the family; an unknown one falls back to the default sans-serif, and
  // characters the chosen font lacks (Chinese in a Latin font) come from a font that has them.
  FontDescription font(pango_font_description_new());
  pango_font_description_set_family(font.get(), family.c_str());
  pango_font_description_set_absolute_size(font.get(), double(pixelSize) * PANGO_SCALE);
  pango_font_description_set_weight(font.get(), PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(font.get(), PANGO_STYLE_NORMAL);
  pango_layout_set_font_description(layout.get(), font.get());
  pango_layout_set_width(layout.get(), int(double(width) * PANGO_SCALE));
  // Words wrap whole; a word longer than the line breaks between characters.
  pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
  pango_layout_set_alignment(layout.get(),
                             (alignFlags & kAlignCenter) ? PANGO_ALIGN_CENTER : PANGO_ALIGN_LEFT);
  pango_layout_set_text(layout.get(), text.c_str(), int(text.size()));

  PangoRectangle logical;
  pango_layout_get_extents(layout.get(), nullptr, &logical);
  double top = y - double(logical.y) / PANGO_SCALE;
  if (alignFlags & kLineAlignCenter) top += (height - double(logical.height) / PANGO_SCALE) / 2;

  cairo_save(cr);
  cairo_rectangle(cr, x, y, width, height);
  cairo_clip(cr);
  SetSourceArgb(cr, argb);
  cairo_move_to(cr, x, top);
  pango_cairo_show_layout(cr, layout.get());
  cairo_restore(cr);
  return cairo_status(cr) == CAIRO_STATUS_SUCCESS;
}

}  // namespace platform

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig keeps its configuration and font patterns for the life of the process, behind
// pointers stored as offsets that LeakSanitizer cannot follow; every program that draws text here
// would otherwise end with a false leak report.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
#endif
