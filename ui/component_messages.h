// The component framework's own messages and the events components report to the listener.
#pragma once

#include <cstdint>

#include "platform/window_messages.h"

constexpr std::uint32_t CM_MOUSEENTER = WM_USER + 1;
constexpr std::uint32_t CM_MOUSELEAVE = WM_USER + 2;
constexpr std::uint32_t CM_COPY = WM_USER + 3;
constexpr std::uint32_t CM_CUT = WM_USER + 4;
constexpr std::uint32_t CM_PASTE = WM_USER + 5;

enum GdiPlusComponentEvent : std::uint32_t {
  CE_SHOWN = 1,
  CE_HIDDEN = 2,
  CE_MOUSEENTER = 3,
  CE_MOUSELEAVE = 4,
  CE_CLICK = 5,
  CE_SETFOCUS = 7,
  CE_KILLFOCUS = 8,
  CE_DBLCLICK = 11,
  CE_MOVED = 13,
  CE_BOUNDSCHANGED = 14,
  CE_RESIZED = 15,
  CE_IMAGECHANGED = 16,
  CE_TEXTCHANGED = 17,
  CE_TABKEY = 20,
  CE_ENTERKEY = 21,
};

class CGdiPlusComponent;

// Receives every event of a rooted tree. The four further arguments are always 0.
class IGdiPlusComponentEventListener {
 public:
  virtual bool OnComponentEvent(CGdiPlusComponent* sender, std::uint32_t event, std::uint32_t a1,
                                std::uint32_t a2, std::uint32_t a3, std::uint32_t a4) = 0;

 protected:
  ~IGdiPlusComponentEventListener() = default;
};
