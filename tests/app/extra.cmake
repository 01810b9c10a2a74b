# Relocation starts the copy it makes; the argument recorder (built for the platform tests) stands
# in for the launcher.
if(TARGET app_tests)
  add_dependencies(app_tests argv_dump)
  target_compile_definitions(app_tests PRIVATE ARGV_DUMP_PATH="$<TARGET_FILE:argv_dump>")
endif()
