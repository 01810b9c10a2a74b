// The numbers and the argument record of calls that reach the launcher from the web page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using HRESULT = std::int32_t;
using DISPID = std::int32_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003u);

// The engine's request to open a new window; its one argument is the window's URL.
constexpr DISPID DISPID_NEWWINDOW3 = 273;

// The arguments of one call, in the order the page wrote them, each as the page's String() gives
// it.
struct DispParams {
  std::vector<std::string> args;
};
