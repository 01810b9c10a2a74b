# The Windows edition's libraries, cross-built by scripts/windows-deps.sh into LAUNCHER_WINDOWS_DEPS.
# They stand under the names the Linux build gets from pkg-config, so that the targets that use
# them read the same on both platforms.
set(LAUNCHER_WINDOWS_DEPS "" CACHE PATH "Prefix of the cross-built libraries (scripts/windows-deps.sh)")
if(NOT EXISTS "${LAUNCHER_WINDOWS_DEPS}/lib/libcurl.a" OR
   NOT EXISTS "${LAUNCHER_WINDOWS_DEPS}/lib/libsodium.a")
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

# libsodium checks the release's signatures; it draws its random bytes from advapi32.
add_library(PkgConfig::SODIUM INTERFACE IMPORTED)
target_include_directories(PkgConfig::SODIUM INTERFACE ${LAUNCHER_WINDOWS_DEPS}/include)
target_compile_definitions(PkgConfig::SODIUM INTERFACE SODIUM_STATIC)
target_link_libraries(PkgConfig::SODIUM INTERFACE ${LAUNCHER_WINDOWS_DEPS}/lib/libsodium.a advapi32)

# nlohmann-json is headers alone, the same on every platform. The mingw compiler sees them through a
# folder of the build's that holds nothing but a link to them: the rest of /usr/include is Linux's.
set(LAUNCHER_NLOHMANN_JSON /usr/include/nlohmann CACHE PATH "nlohmann-json's headers (nlohmann-json3-dev)")
if(NOT EXISTS "${LAUNCHER_NLOHMANN_JSON}/json.hpp")
  message(FATAL_ERROR "No nlohmann-json in '${LAUNCHER_NLOHMANN_JSON}': install nlohmann-json3-dev")
endif()
set(nlohmann_json_root ${PROJECT_BINARY_DIR}/include/nlohmann_json)
file(MAKE_DIRECTORY ${nlohmann_json_root})
file(CREATE_LINK ${LAUNCHER_NLOHMANN_JSON} ${nlohmann_json_root}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${nlohmann_json_root})

# The system's unit tests run under Wine from ctest, in a prefix of the build's own.
set(GTest_DIR ${LAUNCHER_WINDOWS_DEPS}/lib/cmake/GTest)
