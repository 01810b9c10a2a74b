// Graphics and images on GDI+, drawing into a premultiplied ARGB32 buffer the object owns: the
// same bytes the layered window presents.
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
#include <optional>
#include <vector>

#include "platform/graphics.h"
#include "platform/pixel_math.h"

namespace platform {
namespace {

// GDI+ is started once for the process and never shut down: images may live until exit.
bool StartGdiplus() {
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
  auto named = std::make_unique<Gdiplus::FontFamily>(win32::Wide(name).c_str());
  if (named->IsAvailable()) return named;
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

}  // namespace

struct Image::Impl {
  std::unique_ptr<Gdiplus::Bitmap> bitmap;
};

std::unique_ptr<Image> Image::FromPng(std::span<const std::uint8_t> bytes) {
  auto impl = std::make_unique<Impl>();
  if (StartGdiplus() && !bytes.empty()) {
    IStream* stream = SHCreateMemStream(bytes.data(), static_cast<UINT>(bytes.size()));
    if (stream != nullptr) {
      std::unique_ptr<Gdiplus::Bitmap> decoded(Gdiplus::Bitmap::FromStream(stream));
      // Converted once to the drawing format, so that every later draw is a plain blend.
      if (decoded && decoded->GetLastStatus() == Gdiplus::Ok) {
        const Gdiplus::Rect whole(0, 0, static_cast<INT>(decoded->GetWidth()),
                                  static_cast<INT>(decoded->GetHeight()));
        impl->bitmap.reset(decoded->Clone(whole, PixelFormat32bppPARGB));
        if (impl->bitmap && impl->bitmap->GetLastStatus() != Gdiplus::Ok) impl->bitmap.reset();
      }
      stream->Release();
    }
  }
  return std::unique_ptr<Image>(new Image(std::move(impl)));
}

Image::Image(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Image::~Image() = default;

bool Image::Ok() const {
  return impl_->bitmap != nullptr;
}

std::uint32_t Image::Width() const {
  return Ok() ? impl_->bitmap->GetWidth() : 0;
}

std::uint32_t Image::Height() const {
  return Ok() ? impl_->bitmap->GetHeight() : 0;
}

struct Graphics::Impl {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint32_t> pixels;
  std::unique_ptr<Gdiplus::Bitmap> bitmap;
  std::unique_ptr<Gdiplus::Graphics> g;
  std::optional<PixelRect> clip;

  PixelRect Whole() const { return {0, 0, width, height}; }
};

Graphics::Graphics(std::int32_t width, std::int32_t height) : impl_(std::make_unique<Impl>()) {
  impl_->width = std::max(width, 0);
  impl_->height = std::max(height, 0);
  impl_->pixels.assign(static_cast<std::size_t>(impl_->width) * impl_->height, 0);
  if (StartGdiplus() && impl_->width > 0 && impl_->height > 0) {
    impl_->bitmap = std::make_unique<Gdiplus::Bitmap>(
        impl_->width, impl_->height, impl_->width * 4, PixelFormat32bppPARGB,
        reinterpret_cast<BYTE*>(impl_->pixels.data()));
    impl_->g.reset(Gdiplus::Graphics::FromImage(impl_->bitmap.get()));
    // Pixel centres at half coordinates: integer rectangles cover whole pixels, as in cairo.
    impl_->g->SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    impl_->g->SetInterpolationMode(Gdiplus::InterpolationModeBilinear);
    impl_->g->SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAliasGridFit);
  }
}

Graphics::~Graphics() = default;

std::int32_t Graphics::Width() const {
  return impl_->width;
}
std::int32_t Graphics::Height() const {
  return impl_->height;
}
std::int32_t Graphics::Stride() const {
  return impl_->width * 4;
}

const std::uint8_t* Graphics::Pixels() {
  if (impl_->g) impl_->g->Flush(Gdiplus::FlushIntentionSync);
  return reinterpret_cast<const std::uint8_t*>(impl_->pixels.data());
}

std::uint32_t Graphics::PixelAt(std::int32_t x, std::int32_t y) {
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return 0;
  Pixels();
  return impl_->pixels[static_cast<std::size_t>(y) * impl_->width + x];
}

PixelRect Graphics::GetClipBounds() const {
  if (!impl_->clip) return impl_->Whole();
  return Intersect(*impl_->clip, impl_->Whole()).value_or(PixelRect{});
}

void Graphics::SetClip(const PixelRect& r) {
  impl_->clip = r;
  if (impl_->g) {
    impl_->g->SetClip(Gdiplus::Rect(r.x, r.y, std::max(r.width, 0), std::max(r.height, 0)));
  }
}

void Graphics::Clear(std::uint32_t argb) {
  // Written directly: exact premultiplied values, no blending.
  const PixelRect area = GetClipBounds();
  if (area.width <= 0 || area.height <= 0) return;
  Pixels();
  const std::uint32_t value = Premultiply(argb);
  for (std::int32_t y = area.y; y < area.y + area.height; ++y) {
    auto row = impl_->pixels.begin() + static_cast<std::ptrdiff_t>(y) * impl_->width;
    std::fill(row + area.x, row + area.x + area.width, value);
  }
}

void Graphics::FillRectangle(std::uint32_t argb, const PixelRect& r) {
  if (!impl_->g || r.width <= 0 || r.height <= 0) return;
  Gdiplus::SolidBrush brush{Gdiplus::Color(argb)};
  impl_->g->FillRectangle(&brush, r.x, r.y, r.width, r.height);
}

bool Graphics::DrawImage(const Image& image, const PixelRect& dst, const PixelRect& src) {
  if (!impl_->g || !image.Ok() || dst.width <= 0 || dst.height <= 0 || src.width <= 0 ||
      src.height <= 0) {
    return false;
  }
  // Only the part of the source inside the picture is drawn, where the full mapping puts it.
  const std::optional<PixelRect> inside =
      Intersect(src, {0, 0, std::int32_t(image.Width()), std::int32_t(image.Height())});
  if (!inside) return false;
  const double scaleX = double(dst.width) / src.width;
  const double scaleY = double(dst.height) / src.height;
  const Gdiplus::RectF target(static_cast<Gdiplus::REAL>(dst.x + (inside->x - src.x) * scaleX),
                              static_cast<Gdiplus::REAL>(dst.y + (inside->y - src.y) * scaleY),
                              static_cast<Gdiplus::REAL>(inside->width * scaleX),
                              static_cast<Gdiplus::REAL>(inside->height * scaleY));
  // Edges repeat their own pixels: the filter never reaches outside the source rectangle.
  Gdiplus::ImageAttributes edges;
  edges.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
  return impl_->g->DrawImage(
             image.impl().bitmap.get(), target, static_cast<Gdiplus::REAL>(inside->x),
             static_cast<Gdiplus::REAL>(inside->y), static_cast<Gdiplus::REAL>(inside->width),
             static_cast<Gdiplus::REAL>(inside->height), Gdiplus::UnitPixel, &edges) == Gdiplus::Ok;
}

bool Graphics::DrawString(const std::string& text, float x, float y, float width, float height,
                          const std::string& family, float pixelSize, std::uint32_t alignFlags,
                          std::uint32_t argb) {
  const bool finite = std::isfinite(x) && std::isfinite(y) && std::isfinite(width) &&
                      std::isfinite(height) && std::isfinite(pixelSize);
  if (!finite || width <= 0 || height <= 0 || pixelSize <= 0) return false;
  if (text.empty()) return true;
  if (!impl_->g) return false;
  const std::unique_ptr<Gdiplus::FontFamily> chosen = FindFamily(family);
  if (!chosen) return false;
  Gdiplus::Font font(chosen.get(), pixelSize, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
  Gdiplus::StringFormat format;
  format.SetAlignment((alignFlags & kAlignCenter) ? Gdiplus::StringAlignmentCenter
                                                  : Gdiplus::StringAlignmentNear);
  format.SetLineAlignment((alignFlags & kLineAlignCenter) ? Gdiplus::StringAlignmentCenter
                                                          : Gdiplus::StringAlignmentNear);
  Gdiplus::SolidBrush brush{Gdiplus::Color(argb)};
  const std::wstring wide = win32::Wide(text);
  return impl_->g->DrawString(wide.c_str(), static_cast<INT>(wide.size()), &font,
                              Gdiplus::RectF(x, y, width, height), &format, &brush) == Gdiplus::Ok;
}

}  // namespace platform
