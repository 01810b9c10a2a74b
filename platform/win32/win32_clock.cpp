/*
 * Milliseconds since system start; the 32-bit count wraps after about 49.7 days.
 */
#include "platform/clock.h"
#include "platform/win32/windows_api.h"

namespace platform {

std::uint32_t TickCount() {
  return GetTickCount();
}

}  // namespace platform
