// The support log: one time-stamped line per event, so that an operator can tell what happened on
// a player's machine. Lines go to a writer thread: no caller ever waits on the disk, and a log
// that cannot be written is dropped without troubling the launcher.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Starts writing, to path, every line logged so far and from now on; the file's folder is made when
// missing. Once the file passes maxBytes it becomes path + ".1", replacing the previous one, and a
// new file begins. Only the first call takes effect.
void OpenSupportLog(const std::string& path, std::uint64_t maxBytes = 1024 * 1024);

// Any thread. Appends one printf-formatted line stamped with the current UTC time. Lines logged
// before OpenSupportLog wait for it; beyond a few hundred waiting lines, new ones are dropped.
#if defined(__MINGW32__)
// The Windows build formats with mingw's C99 printf, not msvcrt's.
void Log(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));
#else
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
#endif

// Waits until every line logged so far has been written, or timeoutMs have passed.
void FlushSupportLog(int timeoutMs);

}  // namespace platform
