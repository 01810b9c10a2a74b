# The launcher state's hand-offs run under ThreadSanitizer; the game-start tests start the
# argument recorder of the platform tests.
if(TARGET window_tests)
  set_tests_properties(window PROPERTIES LABELS threads)
  if(TARGET argv_dump)
    add_dependencies(window_tests argv_dump)
    target_compile_definitions(window_tests PRIVATE ARGV_DUMP_PATH="$<TARGET_FILE:argv_dump>")
  endif()
endif()
