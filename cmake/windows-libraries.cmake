# The Windows edition's libraries, cross-built by scripts/windows-deps.sh into LAUNCHER_WINDOWS_DEPS.
# They stand under the names the Linux build gets from pkg-config, so that the targets that use
# them read the same on both platforms.
set(LAUNCHER_WINDOWS_DEPS "" CACHE PATH "Prefix of the cross-built libraries (scripts/windows-deps.sh)")
if(NOT EXISTS "${LAUNCHER_WINDOWS_DEPS}/lib/libcurl.a")
  message(FATAL_ERROR "No cross-built libraries in '${LAUNCHER_WINDOWS_DEPS}': run "
                      "scripts/windows-deps.sh <prefix> and pass -DLAUNCHER_WINDOWS_DEPS=<prefix>")
endif()

# The C runtime's printf family with C99 formats (%zu) instead of msvcrt's own; wide Win32 calls.
add_compile_definitions(__USE_MINGW_ANSI_STDIO=1 UNICODE _UNICODE)

add_library(PkgConfig::ZLIB INTERFACE IMPORTED)
target_include_directories(PkgConfig::ZLIB INTERFACE ${LAUNCHER_WINDOWS_DEPS}/include)
target_link_libraries(PkgConfig::ZLIB INTERFACE ${LAUNCHER_WINDOWS_DEPS}/lib/libz.a)
# Only the test fixtures write packages with minizip.
add_library(PkgConfig::MINIZIP INTERFACE IMPORTED)
target_link_libraries(PkgConfig::MINIZIP INTERFACE ${LAUNCHER_WINDOWS_DEPS}/lib/libminizip.a
                      PkgConfig::ZLIB)

# libcurl on Schannel, linked statically with the system libraries it calls.
add_library(PkgConfig::CURL INTERFACE IMPORTED)
target_include_directories(PkgConfig::CURL INTERFACE ${LAUNCHER_WINDOWS_DEPS}/include)
target_compile_definitions(PkgConfig::CURL INTERFACE CURL_STATICLIB)
target_link_libraries(PkgConfig::CURL INTERFACE ${LAUNCHER_WINDOWS_DEPS}/lib/libcurl.a
                      PkgConfig::ZLIB ws2_32 crypt32 secur32 bcrypt advapi32 iphlpapi)

# The system's unit tests run under Wine from ctest, in a prefix of the build's own.
set(GTest_DIR ${LAUNCHER_WINDOWS_DEPS}/lib/cmake/GTest)
