// Images and drawing into a premultiplied ARGB32 surface, in place of GDI+.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/pixel_rect.h"

namespace platform {

// A decoded picture. Decoding never fails to produce an object: undecodable bytes give an image
// whose Ok() is false, which draws nothing.
class Image {
 public:
  static std::unique_ptr<Image> FromPng(std::span<const std::uint8_t> bytes);
  ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  bool Ok() const;
  std::uint32_t Width() const;
  std::uint32_t Height() const;

  struct Impl;
  Impl& impl() const { return *impl_; }

 private:
  explicit Image(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Text alignment flags, as the component framework stores them.
constexpr std::uint32_t kAlignCenter = 1;
constexpr std::uint32_t kLineAlignCenter = 4;

// A drawing context over an ARGB32 premultiplied surface that it owns, width x height pixels.
class Graphics {
 public:
  Graphics(std::int32_t width, std::int32_t height);
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  std::int32_t Width() const;
  std::int32_t Height() const;
  // Rows of premultiplied 0xAARRGGBB pixels in native byte order, Stride() bytes apart.
  const std::uint8_t* Pixels();
  std::int32_t Stride() const;
  std::uint32_t PixelAt(std::int32_t x, std::int32_t y);

  // The clip. With no clip set, the bounds are the whole surface.
  PixelRect GetClipBounds() const;
  void SetClip(const PixelRect& r);
  // Sets every pixel inside the clip to the colour, alpha included (no blending).
  void Clear(std::uint32_t argb);
  void FillRectangle(std::uint32_t argb, const PixelRect& r);
  // Draws the source rectangle of the image (image pixels) stretched into the destination.
  bool DrawImage(const Image& image, const PixelRect& dst, const PixelRect& src);
  // Draws UTF-8 text wrapped inside the layout rectangle. An unknown family falls back to
  // sans-serif.
  bool DrawString(const std::string& text, float x, float y, float width, float height,
                  const std::string& family, float pixelSize, std::uint32_t alignFlags,
                  std::uint32_t argb);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
