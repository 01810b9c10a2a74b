// The launcher's own texts, shown to the player exactly as written.
#pragma once

#include <cstdint>
#include <string>

inline constexpr const char* kStartupErrorText = "启动异常，请卸载游戏重装";

// "资源更新中(N%)", the progress label.
std::string ProgressText(std::int32_t percent);
