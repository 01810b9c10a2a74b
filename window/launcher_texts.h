// The launcher's own texts, shown to the player exactly as written.
#pragma once

#include <cstdint>
#include <string>

inline constexpr const char* kStartupErrorText = "启动异常，请卸载游戏重装";
// The game is a Windows program and this system has no Wine to run it.
inline constexpr const char* kWineMissingText = "运行游戏需要安装 Wine，请先安装 Wine 后再启动游戏";

// "资源更新中(N%)", the progress label.
std::string ProgressText(std::int32_t percent);
