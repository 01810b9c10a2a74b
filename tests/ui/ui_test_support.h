// Helpers of the component tests: pictures made in the test, an event recorder, tree building.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "ui/gdiplus_component.h"

namespace ui_test {

// A PNG (8-bit RGBA, not premultiplied) of the given size, each pixel 0xAARRGGBB from the function.
inline std::vector<std::uint8_t> EncodePng(std::uint32_t width, std::uint32_t height,
                                           const std::function<std::uint32_t(int, int)>& argb) {
  auto put32 = [](std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
  };
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto chunk = [&](const char* type, const std::vector<std::uint8_t>& data) {
    put32(png, std::uint32_t(data.size()));
    std::vector<std::uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    put32(png, std::uint32_t(crc32(0, body.data(), uInt(body.size()))));
  };
  std::vector<std::uint8_t> header;
  put32(header, width);
  put32(header, height);
  header.insert(header.end(), {8, 6, 0, 0, 0});
  chunk("IHDR", header);
  std::vector<std::uint8_t> raw;
  for (std::uint32_t y = 0; y < height; ++y) {
    raw.push_back(0);  // filter: none
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint32_t p = argb(int(x), int(y));
      raw.insert(raw.end(), {std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p),
                             std::uint8_t(p >> 24)});
    }
  }
  uLongf size = compressBound(uLong(raw.size()));
  std::vector<std::uint8_t> compressed(size);
  compress(compressed.data(), &size, raw.data(), uLong(raw.size()));
  compressed.resize(size);
  chunk("IDAT", compressed);
  chunk("IEND", {});
  return png;
}

inline std::unique_ptr<platform::Image> MakeImage(
    std::uint32_t width, std::uint32_t height, const std::function<std::uint32_t(int, int)>& argb) {
  return platform::Image::FromPng(EncodePng(width, height, argb));
}

inline std::unique_ptr<platform::Image> SolidImage(std::uint32_t width, std::uint32_t height,
                                                   std::uint32_t argb) {
  return MakeImage(width, height, [argb](int, int) { return argb; });
}

// Records every event as "name:EVENT", in order.
class EventLog : public IGdiPlusComponentEventListener {
 public:
  bool OnComponentEvent(CGdiPlusComponent* sender, std::uint32_t event, std::uint32_t,
                        std::uint32_t, std::uint32_t, std::uint32_t) override {
    events.push_back(sender->GetName() + ":" + EventName(event));
    return true;
  }

  static std::string EventName(std::uint32_t event) {
    static const std::map<std::uint32_t, std::string> kNames = {
        {CE_SHOWN, "SHOWN"},
        {CE_HIDDEN, "HIDDEN"},
        {CE_MOUSEENTER, "MOUSEENTER"},
        {CE_MOUSELEAVE, "MOUSELEAVE"},
        {CE_CLICK, "CLICK"},
        {CE_SETFOCUS, "SETFOCUS"},
        {CE_KILLFOCUS, "KILLFOCUS"},
        {CE_DBLCLICK, "DBLCLICK"},
        {CE_MOVED, "MOVED"},
        {CE_BOUNDSCHANGED, "BOUNDSCHANGED"},
        {CE_RESIZED, "RESIZED"},
        {CE_IMAGECHANGED, "IMAGECHANGED"},
        {CE_TEXTCHANGED, "TEXTCHANGED"},
        {CE_TABKEY, "TABKEY"},
        {CE_ENTERKEY, "ENTERKEY"},
    };
    const auto it = kNames.find(event);
    return it != kNames.end() ? it->second : std::to_string(event);
  }

  std::vector<std::string> events;
};

// Configures a component of type T, attaches it and returns it.
template <typename T = CGdiPlusComponent>
T* AddAt(CGdiPlusComponent& parent, const std::string& name, Rect bounds) {
  auto child = std::make_unique<T>(name);
  T* raw = child.get();
  raw->SetBounds(bounds.x, bounds.y, bounds.width, bounds.height);
  parent.AddChild(std::move(child));
  return raw;
}

// A component that can never take mouse input or focus.
template <typename Base = CGdiPlusComponent>
class Disabled : public Base {
 public:
  explicit Disabled(const std::string& name) : Base(name) { this->SetEnabled(false); }
};

inline std::uint8_t Alpha(std::uint32_t pixel) {
  return std::uint8_t(pixel >> 24);
}

}  // namespace ui_test
