# The launcher of the signed-release tests: built with a feed beside the test site's package and
# with two test keys (a rotation); a third key is not built in. minisign makes the keys,
# unencrypted, in the folder given, unless they are there already: the Linux and the Windows build
# use one folder, so that one signature serves both their launchers.
# add_feed_launcher(<keys folder>) defines the program LauncherFeed and sets RELEASE_FEED_URL.
function(add_feed_launcher keys)
  find_program(MINISIGN minisign REQUIRED)
  set(built_in_keys "")
  foreach(key a b other)
    if(NOT EXISTS ${keys}/${key}.key)
      file(MAKE_DIRECTORY ${keys})
      execute_process(COMMAND ${MINISIGN} -G -W -f -p ${keys}/${key}.pub -s ${keys}/${key}.key
                      OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    endif()
    file(STRINGS ${keys}/${key}.pub lines)
    list(GET lines 1 public_line)
    if(NOT key STREQUAL "other")
      list(APPEND built_in_keys ${public_line})
    endif()
  endforeach()
  # The feed sits beside the package's folder on the site's port.
  string(REGEX REPLACE "^(http://127\\.0\\.0\\.1:[0-9]+)/.*$" "\\1/release/release.json"
                       LAUNCHER_RELEASE_FEED_URL "${LAUNCHER_PACKAGE_URL}")
  list(JOIN built_in_keys ";" LAUNCHER_RELEASE_PUBLIC_KEY)
  set(table ${CMAKE_CURRENT_BINARY_DIR}/feed_string_table.cpp)
  configure_file(${PROJECT_SOURCE_DIR}/res/string_table.cpp.in ${table} @ONLY)
  launcher_executable(LauncherFeed ${table})
  set(RELEASE_FEED_URL ${LAUNCHER_RELEASE_FEED_URL} PARENT_SCOPE)
endfunction()
