# The Windows edition's unit tests: the portable ones, compiled with mingw-w64 and run under Wine
# by ctest (the toolchain's emulator). Tests of the Linux platform itself (POSIX files, processes,
# XDG paths) and those that start servers or whole launchers stay with the Linux build; the
# Windows launcher's own end-to-end runs are Linux tests that drive it under Wine.
find_package(GTest REQUIRED CONFIG)

set(LAUNCHER_WINE_PREFIX ${PROJECT_BINARY_DIR}/wineprefix CACHE PATH "Wine prefix of the tests")

add_library(launcher_test_support STATIC ${CMAKE_CURRENT_LIST_DIR}/support/temp_dir.cpp
            ${CMAKE_CURRENT_LIST_DIR}/support/png_encoder.cpp)
target_include_directories(launcher_test_support PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(launcher_test_support PUBLIC launcher_app GTest::gtest PkgConfig::MINIZIP)

# name -> the sources of one test program.
set(WINDOWS_TESTS ui update platform webview window res)
file(GLOB WINDOWS_TEST_ui CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/ui/*_test.cpp)
set(WINDOWS_TEST_update zip_archive_test zip_attributes_test zip_crc32_test zip_extract_test
                        zip_name_test)
set(WINDOWS_TEST_platform command_line_test ini_file_test sha256_test support_log_test
                          utf8_text_test web_address_test win32/environment_value_test
                          win32/executable_aside_test)
set(WINDOWS_TEST_webview login_bridge_test gdiplus_web_browser_test win32/browser_control_test)
set(WINDOWS_TEST_window gdiplus_app_test launch_decision_test launcher_error_box_test
                        launcher_screen_test win32/sign_in_game_start_test
                        win32/sign_in_page_retry_test)
set(WINDOWS_TEST_res image_loader_test)
# Wine starts threads slowly: the race of thousands of threads takes half a minute there, and it
# runs under ThreadSanitizer in the Linux build.
set(WINDOWS_TEST_FILTER_window --gtest_filter=-LaunchDecision.ExactlyOnceUnderRacingThreads)
# These make their packages with Info-ZIP's zip through a POSIX shell, which Wine has not; the
# archives they make are read by the same portable code as the others.
set(WINDOWS_TEST_FILTER_update
    --gtest_filter=-ZipExtractTest.EncryptedEntriesNeedTheirPassword:ZipExtractTest.ExtractsWhatInfoZipWrites:ZipExtractTest.MethodsOtherThanStoredAndDeflatedFail)

# The Windows test game: it reports the command line it was started with.
include(${CMAKE_CURRENT_LIST_DIR}/support/windows/windows_program.cmake)

foreach(name IN LISTS WINDOWS_TESTS)
  set(sources ${WINDOWS_TEST_${name}})
  if(NOT name STREQUAL "ui")
    list(TRANSFORM sources PREPEND ${CMAKE_CURRENT_LIST_DIR}/${name}/)
    list(TRANSFORM sources APPEND .cpp)
  endif()
  add_executable(${name}_tests ${sources})
  target_link_libraries(${name}_tests PRIVATE launcher_test_support launcher_platform_headless
                        GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name}_tests PRIVATE LAUNCHER_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                             LAUNCHER_BINARY_DIR="${PROJECT_BINARY_DIR}")
  add_test(NAME windows_${name} COMMAND ${name}_tests ${WINDOWS_TEST_FILTER_${name}})
  set_tests_properties(windows_${name} PROPERTIES LABELS windows ENVIRONMENT
    "WINEPREFIX=${LAUNCHER_WINE_PREFIX};WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=\\;winemenubuilder.exe=d")
endforeach()
# The game start through the page's window.external starts the test game; a started program sees
# the environment set for it.
foreach(name window platform)
  add_dependencies(${name}_tests win_argv_dump)
  target_compile_definitions(${name}_tests PRIVATE WIN_ARGV_DUMP_PATH="${WIN_ARGV_DUMP_PATH}")
endforeach()

# The launcher that the Linux build's end-to-end tests of signed releases drive under Wine: it
# finds this build's keys beside Launcher.exe, where it is too.
include(${CMAKE_CURRENT_LIST_DIR}/support/feed_launcher.cmake)
add_feed_launcher(${PROJECT_BINARY_DIR}/release-keys)
