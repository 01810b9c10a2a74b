// Helpers of the component tests: pictures made in the test, an event recorder, tree building.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "tests/support/png_encoder.h"
#include "ui/gdiplus_component.h"

namespace ui_test {

using testing_support::EncodePng;

// The argb callback gives each pixel's colour by column and row; the PNG it makes is read back
// through platform::Image::FromPng, so test pictures load as image files do.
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
  // Only the sender and event are used; returning true reports each event as handled.
  bool OnComponentEvent(CGdiPlusComponent* sender, std::uint32_t event, std::uint32_t,
                        std::uint32_t, std::uint32_t, std::uint32_t) override {
    events.push_back(sender->GetName() + ":" + EventName(event));
    return true;
  }

  // An event missing from the table shows as its number, so the log still records it.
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
  // The raw pointer is taken before ownership moves to the parent and stays usable while the
  // parent keeps the child.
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
  // this-> is needed because SetEnabled belongs to the dependent base; disabling in the
  // constructor means the component is never enabled.
  explicit Disabled(const std::string& name) : Base(name) { this->SetEnabled(false); }
};

// The top byte of an ARGB pixel.
inline std::uint8_t Alpha(std::uint32_t pixel) {
  return std::uint8_t(pixel >> 24);
}

}  // namespace ui_test
