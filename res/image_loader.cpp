#include "res/image_loader.h"

#include "res/resources.h"

std::unique_ptr<platform::Image> LoadResourceImage(int id, const std::string& type) {
  const std::span<const std::uint8_t> bytes = res::FindResource(id & 0xFFFF, type);
  if (bytes.empty()) return nullptr;
  // Decoded at once into pixels of the image's own: nothing keeps reading the resource bytes.
  return platform::Image::FromPng(bytes);
}
