# Whole-launcher runs: the real executable under an X server.
if(TARGET e2e_gui_tests)
  pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
  foreach(helper x_close_window x_watch_iconify)
    add_executable(${helper} ${CMAKE_CURRENT_LIST_DIR}/${helper}.cpp)
    target_link_libraries(${helper} PRIVATE PkgConfig::X11)
  endforeach()

  target_sources(e2e_gui_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/launcher_home.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/launcher_site.cpp ${CMAKE_CURRENT_LIST_DIR}/screen_pixels.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/wine_launcher.cpp ${CMAKE_CURRENT_LIST_DIR}/release_publishing.cpp)
  add_dependencies(e2e_gui_tests Launcher x_close_window x_watch_iconify argv_dump)
  target_compile_definitions(e2e_gui_tests PRIVATE
    X_CLOSE_WINDOW_PATH="$<TARGET_FILE:x_close_window>"
    X_WATCH_ICONIFY_PATH="$<TARGET_FILE:x_watch_iconify>" ARGV_DUMP_PATH="$<TARGET_FILE:argv_dump>")
  set_tests_properties(e2e_gui PROPERTIES LABELS "gui;e2e" TIMEOUT 900)
  # The Windows game's runs skip themselves where mingw-w64 or Wine is missing. The test command
  # installs both and builds the Windows edition first: there they fail instead
  # (tests/support/windows_tools.h).
  option(LAUNCHER_REQUIRE_WINDOWS_TOOLS "Tests needing mingw-w64, Wine or Launcher.exe fail without"
         OFF)
  target_compile_definitions(e2e_gui_tests PRIVATE
    LAUNCHER_REQUIRE_WINDOWS_TOOLS=$<BOOL:${LAUNCHER_REQUIRE_WINDOWS_TOOLS}>)
  if(TARGET win_argv_dump)
    add_dependencies(e2e_gui_tests win_argv_dump)
  endif()
  target_compile_definitions(e2e_gui_tests PRIVATE WIN_ARGV_DUMP_PATH="${WIN_ARGV_DUMP_PATH}")

  # The Windows edition's Launcher.exe, built by the test command before this build; its runs under
  # Wine skip themselves without it (or fail, as above).
  set(LAUNCHER_WINDOWS_LAUNCHER "" CACHE FILEPATH "Launcher.exe of a Windows build, for its tests")
  if(LAUNCHER_WINDOWS_LAUNCHER AND TARGET read_shell_link)
    add_dependencies(e2e_gui_tests read_shell_link)
    target_compile_definitions(e2e_gui_tests PRIVATE
      WINDOWS_LAUNCHER_PATH="${LAUNCHER_WINDOWS_LAUNCHER}" READ_SHELL_LINK_PATH="${READ_SHELL_LINK_PATH}")
  else()
    target_compile_definitions(e2e_gui_tests PRIVATE WINDOWS_LAUNCHER_PATH="" READ_SHELL_LINK_PATH="")
  endif()
endif()

# Signed releases: a launcher built with a feed at the test site's address and test keys. With a
# Windows build, the keys are those beside its Launcher.exe, where its own feed launcher is, so
# that the tests sign for both.
if(TARGET e2e_gui_tests)
  include(${PROJECT_SOURCE_DIR}/tests/support/feed_launcher.cmake)
  if(LAUNCHER_WINDOWS_LAUNCHER)
    get_filename_component(windows_build ${LAUNCHER_WINDOWS_LAUNCHER} DIRECTORY)
    set(release_keys ${windows_build}/release-keys)
    set(windows_feed_launcher ${windows_build}/LauncherFeed.exe)
  else()
    set(release_keys ${CMAKE_CURRENT_BINARY_DIR}/release-keys)
    set(windows_feed_launcher "")
  endif()
  add_feed_launcher(${release_keys})
  add_dependencies(e2e_gui_tests LauncherFeed launcher-release)
  target_compile_definitions(e2e_gui_tests PRIVATE
    LAUNCHER_FEED_PATH="$<TARGET_FILE:LauncherFeed>" RELEASE_FEED_URL="${RELEASE_FEED_URL}"
    LAUNCHER_RELEASE_TOOL="$<TARGET_FILE:launcher-release>" RELEASE_KEYS_DIR="${release_keys}"
    WINDOWS_FEED_LAUNCHER_PATH="${windows_feed_launcher}")
endif()
