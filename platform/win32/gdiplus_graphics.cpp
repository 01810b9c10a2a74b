// Graphics and images for Windows. GDI+ decodes the PNG pictures and lays out and rasterises text;
// the pixels themselves (clears, fills, pictures, the text's ink) are composited here, over a
// premultiplied ARGB32 buffer the object owns, the bytes the layered window presents. Wine's GDI+
// leaves the first row and column out of a scaled DrawImage, so the pictures are placed by the
// same rule everywhere: bilinear, edges repeated, as the Linux edition draws them.
#include "platform/win32/windows_api.h"
// GDI+ wants min and max, which NOMINMAX took away, and the COM declarations.
#include <objidl.h>
#include <shlwapi.h>

#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/graphics.h"
#include "platform/pixel_math.h"

namespace platform {
namespace {

// GDI+ is started once for the process and never shut down: images may live until exit.
bool StartGdiplus() {
  // A local static is initialised once, so later calls get the first answer. A failed startup is
  // never retried. The token is dropped because GDI+ is never shut down.
  static const bool started = [] {
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    return Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
  }();
  return started;
}

// The named family; else the system's sans-serif; else the family of its message boxes. Null only
// when the system has no font at all.
std::unique_ptr<Gdiplus::FontFamily> FindFamily(const std::string& name) {
  // An unknown name still builds a family object; IsAvailable is what tells whether the name was
  // found.
  auto named = std::make_unique<Gdiplus::FontFamily>(win32::Wide(name).c_str());
  if (named->IsAvailable()) return named;
  // The generic family belongs to GDI+, so a clone is returned for the caller's unique_ptr to own
  // and delete.
  if (const Gdiplus::FontFamily* generic = Gdiplus::FontFamily::GenericSansSerif()) {
    return std::unique_ptr<Gdiplus::FontFamily>(generic->Clone());
  }
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return nullptr;
  auto message = std::make_unique<Gdiplus::FontFamily>(metrics.lfMessageFont.lfFaceName);
  if (message->IsAvailable()) return message;
  return nullptr;
}

// Source over destination, both premultiplied.
std::uint32_t Over(std::uint32_t source, std::uint32_t destination) {
  // keep is the destination's remaining share, 255 minus the source alpha. For example, source
  // 0x80404040 over opaque black: keep 127; alpha 128 + (255*127+127)/255 = 255; blue 64 + 127/255
  // = 64.
  const std::uint32_t keep = 255 - (source >> 24);
  if (keep == 0) return source;
  std::uint32_t result = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const std::uint32_t d = (destination >> shift) & 0xFF;
    const std::uint32_t channel = ((source >> shift) & 0xFF) + (d * keep + 127) / 255;
    // Clamps any channel that would exceed 255, as happens when a source colour is larger than its
    // alpha.
    result |= std::min<std::uint32_t>(channel, 255) << shift;
  }
  return result;
}

}  // namespace

// Empty pixels mark a failed decode; Image::Ok reads exactly that.
struct Image::Impl {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint32_t> pixels;  // premultiplied 0xAARRGGBB, rows of width
};

namespace {

void CopyPixels(Gdiplus::Bitmap& decoded, Image::Impl& image) {
  Gdiplus::Rect whole(0, 0, static_cast<INT>(decoded.GetWidth()),
                      static_cast<INT>(decoded.GetHeight()));
  Gdiplus::BitmapData data{};
  // An empty bitmap or a failed lock leaves the Impl empty, with size 0.
  if (whole.Width <= 0 || whole.Height <= 0 ||
      decoded.LockBits(&whole, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &data) !=
          Gdiplus::Ok) {
    return;
  }
  image.width = data.Width;
  image.height = data.Height;
  image.pixels.resize(static_cast<std::size_t>(data.Width) * data.Height);
  // The locked stride may be padded or negative, so each row is found through Stride and copied on
  // its own into packed rows.
  for (UINT y = 0; y < data.Height; ++y) {
    const auto* row =
        static_cast<const std::uint8_t*>(data.Scan0) + std::ptrdiff_t(y) * data.Stride;
    std::memcpy(&image.pixels[std::size_t(y) * data.Width], row, std::size_t(data.Width) * 4);
  }
  decoded.UnlockBits(&data);
}

std::uint32_t Sample(const Image::Impl& picture, const PixelRect& part, double u, double v) {
  // Clamping the coordinates repeats the edge pixels: u = -0.25 samples column 0 alone, and u past
  // width-1 samples the last column.
  const double cu = std::clamp(u, 0.0, double(part.width - 1));
  const double cv = std::clamp(v, 0.0, double(part.height - 1));
  const auto x0 = static_cast<std::int32_t>(cu);
  const auto y0 = static_cast<std::int32_t>(cv);
  // x1 and y1 stay inside the part, so the last column and row interpolate only with themselves.
  const std::int32_t x1 = std::min(x0 + 1, part.width - 1);
  const std::int32_t y1 = std::min(y0 + 1, part.height - 1);
  const double fx = cu - x0;
  const double fy = cv - y0;
  const auto at = [&](std::int32_t x, std::int32_t y) {
    // The part is offset into the whole picture. DrawImage passes only a part already cut to the
    // picture's bounds.
    return picture.pixels[std::size_t(part.y + y) * picture.width + std::size_t(part.x + x)];
  };
  const std::uint32_t p00 = at(x0, y0), p10 = at(x1, y0), p01 = at(x0, y1), p11 = at(x1, y1);
  std::uint32_t result = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const auto c = [shift](std::uint32_t p) { return double((p >> shift) & 0xFF); };
    const double top = c(p00) + (c(p10) - c(p00)) * fx;
    const double bottom = c(p01) + (c(p11) - c(p01)) * fx;
    // Each channel is interpolated in x on two rows, then in y. With fx 0.25, fy 0 and channels
    // 100 and 200, the result is 125.
    result |= std::uint32_t(std::lround(top + (bottom - top) * fy)) << shift;
  }
  return result;
}

}  // namespace

std::unique_ptr<Image> Image::FromPng(std::span<const std::uint8_t> bytes) {
  // An Image is always returned. On any failure it has no pixels and reports Ok() false.
  auto impl = std::make_unique<Impl>();
  if (StartGdiplus() && !bytes.empty()) {
    IStream* stream = SHCreateMemStream(bytes.data(), static_cast<UINT>(bytes.size()));
    if (stream != nullptr) {
      // FromStream can hand back a Bitmap even when decoding failed, so its status is checked
      // before the pixels are copied.
      std::unique_ptr<Gdiplus::Bitmap> decoded(Gdiplus::Bitmap::FromStream(stream));
      stream->Release();
      if (decoded && decoded->GetLastStatus() == Gdiplus::Ok) CopyPixels(*decoded, *impl);
    }
  }
  return std::unique_ptr<Image>(new Image(std::move(impl)));
}

Image::Image(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Image::~Image() = default;

bool Image::Ok() const {
  return !impl_->pixels.empty();
}

std::uint32_t Image::Width() const {
  return impl_->width;
}

std::uint32_t Image::Height() const {
  return impl_->height;
}

struct Graphics::Impl {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint32_t> pixels;
  std::optional<PixelRect> clip;

  PixelRect Whole() const { return {0, 0, width, height}; }
  // Has no bounds check. Callers pass only points inside the clip bounds, which never exceed the
  // surface.
  std::uint32_t& At(std::int32_t x, std::int32_t y) {
    return pixels[static_cast<std::size_t>(y) * width + x];
  }
};

// Negative sizes become 0, and the zeroed buffer starts fully transparent.
Graphics::Graphics(std::int32_t width, std::int32_t height) : impl_(std::make_unique<Impl>()) {
  impl_->width = std::max(width, 0);
  impl_->height = std::max(height, 0);
  impl_->pixels.assign(static_cast<std::size_t>(impl_->width) * impl_->height, 0);
}

Graphics::~Graphics() = default;

std::int32_t Graphics::Width() const {
  return impl_->width;
}
std::int32_t Graphics::Height() const {
  return impl_->height;
}
// Rows are packed with no padding, 4 bytes per pixel.
std::int32_t Graphics::Stride() const {
  return impl_->width * 4;
}

const std::uint8_t* Graphics::Pixels() {
  return reinterpret_cast<const std::uint8_t*>(impl_->pixels.data());
}

std::uint32_t Graphics::PixelAt(std::int32_t x, std::int32_t y) {
  // Outside the surface, reads give 0, a transparent pixel.
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return 0;
  return impl_->At(x, y);
}

PixelRect Graphics::GetClipBounds() const {
  if (!impl_->clip) return impl_->Whole();
  // A clip wholly off the surface yields an empty rectangle, so every drawing call then does
  // nothing.
  return Intersect(*impl_->clip, impl_->Whole()).value_or(PixelRect{});
}

void Graphics::SetClip(const PixelRect& r) {
  // Replaces the previous clip; it is not intersected with it.
  impl_->clip = r;
}

void Graphics::Clear(std::uint32_t argb) {
  // Exact premultiplied values, no blending.
  const PixelRect area = GetClipBounds();
  // The value is written unblended, so clearing with alpha 0 makes the clipped area transparent.
  // FillRectangle blends with Over instead.
  const std::uint32_t value = Premultiply(argb);
  for (std::int32_t y = area.y; y < area.y + area.height; ++y) {
    std::fill_n(&impl_->At(area.x, y), area.width, value);
  }
}

void Graphics::FillRectangle(std::uint32_t argb, const PixelRect& r) {
  const std::optional<PixelRect> area = Intersect(r, GetClipBounds());
  if (!area) return;
  const std::uint32_t value = Premultiply(argb);
  for (std::int32_t y = area->y; y < area->y + area->height; ++y) {
    for (std::int32_t x = area->x; x < area->x + area->width; ++x) {
      impl_->At(x, y) = Over(value, impl_->At(x, y));
    }
  }
}

bool Graphics::DrawImage(const Image& image, const PixelRect& dst, const PixelRect& src) {
  // Returns false only for unusable input. Later it returns true even when nothing lands inside
  // the clip.
  if (!image.Ok() || dst.width <= 0 || dst.height <= 0 || src.width <= 0 || src.height <= 0) {
    return false;
  }
  // Only the part of the source inside the picture is drawn, where the full mapping puts it.
  const std::optional<PixelRect> inside =
      Intersect(src, {0, 0, std::int32_t(image.Width()), std::int32_t(image.Height())});
  if (!inside) return false;
  const double scaleX = double(dst.width) / src.width;
  const double scaleY = double(dst.height) / src.height;
  const double left = dst.x + (inside->x - src.x) * scaleX;
  const double top = dst.y + (inside->y - src.y) * scaleY;
  // Destination pixels whose centres lie on the placed picture.
  const auto first = [](double edge) { return static_cast<std::int32_t>(std::ceil(edge - 0.5)); };
  // Covers exactly the pixels whose centres fall on the placed picture. A 10-pixel-wide source at
  // scale 2 from x 0 covers pixels 0 to 19.
  const PixelRect covered{first(left), first(top),
                          first(left + inside->width * scaleX) - first(left),
                          first(top + inside->height * scaleY) - first(top)};
  const std::optional<PixelRect> area = Intersect(covered, GetClipBounds());
  if (!area) return true;
  const Image::Impl& picture = image.impl();
  for (std::int32_t y = area->y; y < area->y + area->height; ++y) {
    // Maps each pixel centre back into the part's coordinates. At scale 2, x 0 gives u -0.25,
    // clamped to column 0, and x 19 gives 9.25, clamped to column 9.
    const double v = (y + 0.5 - top) / scaleY - 0.5;
    for (std::int32_t x = area->x; x < area->x + area->width; ++x) {
      const double u = (x + 0.5 - left) / scaleX - 0.5;
      const std::uint32_t s = Sample(picture, *inside, u, v);
      impl_->At(x, y) = Over(s, impl_->At(x, y));
    }
  }
  return true;
}

bool Graphics::DrawString(const std::string& text, float x, float y, float width, float height,
                          const std::string& family, float pixelSize, std::uint32_t alignFlags,
                          std::uint32_t argb) {
  const bool finite = std::isfinite(x) && std::isfinite(y) && std::isfinite(width) &&
                      std::isfinite(height) && std::isfinite(pixelSize);
  // Rejects NaN, infinities and empty or negative boxes or sizes before any GDI+ work.
  if (!finite || width <= 0 || height <= 0 || pixelSize <= 0) return false;
  if (text.empty()) return true;
  // Whole pixels around the float box: x 10.3 with width 5.4 gives x 10, width ceil(15.7)-10 = 6.
  const PixelRect layout{static_cast<std::int32_t>(std::floor(x)),
                         static_cast<std::int32_t>(std::floor(y)),
                         static_cast<std::int32_t>(std::ceil(x + width) - std::floor(x)),
                         static_cast<std::int32_t>(std::ceil(y + height) - std::floor(y))};
  const std::optional<PixelRect> area = Intersect(layout, GetClipBounds());
  if (!area) return true;
  // GDI+ is started only after the cheap checks, when text is actually visible.
  if (!StartGdiplus()) return false;
  const std::unique_ptr<Gdiplus::FontFamily> chosen = FindFamily(family);
  if (!chosen) return false;
  // The text is rasterised on a transparent scratch bitmap of the visible part of its rectangle,
  // then composited like any picture.
  std::vector<std::uint32_t> ink(static_cast<std::size_t>(area->width) * area->height, 0);
  {
    // The bitmap draws straight into ink with a stride of area->width*4. The block destroys the
    // Graphics and the bitmap before ink is read.
    Gdiplus::Bitmap scratch(area->width, area->height, area->width * 4, PixelFormat32bppPARGB,
                            reinterpret_cast<BYTE*>(ink.data()));
    Gdiplus::Graphics g(&scratch);
    // Antialiasing leaves partial alpha at glyph edges, which Over then blends into the surface.
    g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAliasGridFit);
    // With UnitPixel, pixelSize is the em size in pixels.
    Gdiplus::Font font(chosen.get(), pixelSize, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    Gdiplus::StringFormat format;
    // Only centred or near alignment is offered, for both lines and columns.
    format.SetAlignment((alignFlags & kAlignCenter) ? Gdiplus::StringAlignmentCenter
                                                    : Gdiplus::StringAlignmentNear);
    format.SetLineAlignment((alignFlags & kLineAlignCenter) ? Gdiplus::StringAlignmentCenter
                                                            : Gdiplus::StringAlignmentNear);
    // The brush takes unpremultiplied ARGB; GDI+ premultiplies as it draws into the PARGB bitmap.
    Gdiplus::SolidBrush brush{Gdiplus::Color(argb)};
    const std::wstring wide = win32::Wide(text);
    // The box is moved into the scratch bitmap's coordinates, so the text lands where it would on
    // the surface. For x 10.3 and area->x 10, box x is 0.3. If the clip starts at 12, box x is
    // -1.7 and the cut-off part falls outside.
    const Gdiplus::RectF box(x - area->x, y - area->y, width, height);
    if (g.DrawString(wide.c_str(), static_cast<INT>(wide.size()), &font, box, &format, &brush) !=
        Gdiplus::Ok) {
      // A failed draw leaves the surface untouched.
      return false;
    }
    // A synchronous flush makes sure the glyphs are in ink before the composite loop reads it.
    g.Flush(Gdiplus::FlushIntentionSync);
  }
  for (std::int32_t row = 0; row < area->height; ++row) {
    for (std::int32_t column = 0; column < area->width; ++column) {
      std::uint32_t& target = impl_->At(area->x + column, area->y + row);
      target = Over(ink[static_cast<std::size_t>(row) * area->width + column], target);
    }
  }
  return true;
}

}  // namespace platform
