// The size of the launcher screen's picture, which is the launcher window's size.
#pragma once

#include <cstdint>

constexpr std::int32_t kScreenWidth = 1340;
constexpr std::int32_t kScreenHeight = 800;
