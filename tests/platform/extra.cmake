# A program that reports what it was started with, for the process tests.
add_executable(argv_dump ${CMAKE_CURRENT_LIST_DIR}/argv_dump.cpp)
add_dependencies(platform_tests argv_dump)
target_compile_definitions(platform_tests PRIVATE ARGV_DUMP_PATH="$<TARGET_FILE:argv_dump>")

# The support log's writer thread runs under ThreadSanitizer.
add_test(NAME support_log_threads COMMAND platform_tests --gtest_filter=SupportLog.*
         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(support_log_threads PROPERTIES LABELS threads)

# So does the hand-over listener's thread.
add_test(NAME hand_over_threads COMMAND platform_tests --gtest_filter=HandOver.*
         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set_tests_properties(hand_over_threads PROPERTIES LABELS threads)
