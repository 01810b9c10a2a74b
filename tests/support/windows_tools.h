// Tests of the Windows edition and of Windows games need mingw-w64, Wine and the Windows build. A
// developer's build without them skips those tests; the test command installs them and configures
// with LAUNCHER_REQUIRE_WINDOWS_TOOLS, and there a missing one is a broken set-up: the test fails.
#pragma once

#include <gtest/gtest.h>

#ifndef LAUNCHER_REQUIRE_WINDOWS_TOOLS
#define LAUNCHER_REQUIRE_WINDOWS_TOOLS 0
#endif

// In a test's body or SetUp: ends the test unless `present` holds, as a skip or as a failure.
#define REQUIRE_WINDOWS_TOOL(present, what)                              \
  do {                                                                   \
    if (!(present)) {                                                    \
      if (LAUNCHER_REQUIRE_WINDOWS_TOOLS) FAIL() << "missing: " << what; \
      GTEST_SKIP() << "missing: " << what;                               \
    }                                                                    \
  } while (false)
