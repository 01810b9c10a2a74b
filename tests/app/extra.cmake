# Relocation starts the copy it makes; the argument recorder (built for the platform tests) stands
# in for the launcher.
if(TARGET app_tests)
  add_dependencies(app_tests argv_dump)
  target_compile_definitions(app_tests PRIVATE ARGV_DUMP_PATH="$<TARGET_FILE:argv_dump>")
endif()

# An operator's empty setting must reach the executable empty, not fall back to the default.
add_test(NAME empty_setting_reaches_the_executable
         COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
                 -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/empty-setting-build
                 -P ${CMAKE_CURRENT_LIST_DIR}/empty_setting.cmake)
