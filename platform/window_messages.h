// The message, key and mouse numbers of the platform's window system. The portable code speaks in
// these numbers; the GTK backend translates its events into them.
#pragma once

#include <cstdint>

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

constexpr std::uint32_t WM_MOVE = 0x0003;
constexpr std::uint32_t WM_DESTROY = 0x0002;
constexpr std::uint32_t WM_CLOSE = 0x0010;
constexpr std::uint32_t WM_QUIT = 0x0012;
constexpr std::uint32_t WM_SETCURSOR = 0x0020;
constexpr std::uint32_t WM_NCLBUTTONDOWN = 0x00A1;
constexpr std::uint32_t WM_KEYDOWN = 0x0100;
constexpr std::uint32_t WM_KEYUP = 0x0101;
constexpr std::uint32_t WM_CHAR = 0x0102;
constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;
constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
constexpr std::uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr std::uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr std::uint32_t WM_RBUTTONUP = 0x0205;
constexpr std::uint32_t WM_RBUTTONDBLCLK = 0x0206;
constexpr std::uint32_t WM_MOUSEWHEEL = 0x020A;
constexpr std::uint32_t WM_MOVING = 0x0216;
constexpr std::uint32_t WM_USER = 0x0400;

constexpr std::uint32_t HTCAPTION = 2;

constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;

constexpr WPARAM VK_TAB = 0x09;
constexpr WPARAM VK_RETURN = 0x0D;
constexpr WPARAM VK_CONTROL = 0x11;
constexpr WPARAM VK_ESCAPE = 0x1B;

// Mouse positions travel in lParam: x in the low and y in the high 16 bits.
constexpr LPARAM MakePointParam(std::uint32_t x, std::uint32_t y) {
  return static_cast<LPARAM>((x & 0xFFFFu) | ((y & 0xFFFFu) << 16));
}
constexpr std::uint32_t PointParamX(LPARAM l) {
  return static_cast<std::uint32_t>(l) & 0xFFFFu;
}
constexpr std::uint32_t PointParamY(LPARAM l) {
  return (static_cast<std::uint32_t>(l) >> 16) & 0xFFFFu;
}
