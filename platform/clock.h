#pragma once

#include <cstdint>

namespace platform {

// Milliseconds of a monotonic clock, wrapping at 2^32 like the system tick count.
std::uint32_t TickCount();

}  // namespace platform
