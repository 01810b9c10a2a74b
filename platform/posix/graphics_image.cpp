/*
 * Decodes PNG bytes into a cairo ARGB32 image surface by feeding cairo's stream reader from an
 * in-memory span through a ByteReader cursor. Image::Impl holds that surface, or none when
 * decoding failed. Ok, Width and Height read the surface and report zero sizes for a failed
 * decode.
 */
#include <cstring>

#include "platform/posix/graphics_cairo.h"

namespace platform {

namespace {

struct ByteReader {
  std::span<const std::uint8_t> bytes;
  std::size_t offset = 0;
};

cairo_status_t ReadBytes(void* closure, unsigned char* data, unsigned int length) {
  auto* reader = static_cast<ByteReader*>(closure);
  // The offset only grows after this check passes, so it never exceeds the size and the
  // subtraction cannot wrap. A request past the end fails the decode instead of reading beyond the
  // span: with 10 bytes, offset 8 and length 4, 2 < 4 gives a read error.
  if (reader->bytes.size() - reader->offset < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, reader->bytes.data() + reader->offset, length);
  reader->offset += length;
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::unique_ptr<Image> Image::FromPng(std::span<const std::uint8_t> bytes) {
  auto impl = std::make_unique<Impl>();
  ByteReader reader{bytes};
  CairoSurface surface(cairo_image_surface_create_from_png_stream(&ReadBytes, &reader));
  // Cairo hands back an error surface instead of null; such an image simply draws nothing.
  if (cairo_surface_status(surface.get()) == CAIRO_STATUS_SUCCESS)
    impl->surface = std::move(surface);
  // An Image comes back even when decoding failed, so callers must check Ok.
  return std::unique_ptr<Image>(new Image(std::move(impl)));
}

Image::Image(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Image::~Image() = default;

bool Image::Ok() const {
  return impl_->surface != nullptr;
}

std::uint32_t Image::Width() const {
  return Ok() ? static_cast<std::uint32_t>(cairo_image_surface_get_width(impl_->surface.get())) : 0;
}

std::uint32_t Image::Height() const {
  return Ok() ? static_cast<std::uint32_t>(cairo_image_surface_get_height(impl_->surface.get()))
              : 0;
}

}  // namespace platform
