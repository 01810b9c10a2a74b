# Configures the project with an empty game path and checks that the string table the executable is
# built from holds it empty, so a release configured that way shows the start-up error.
# Run as: cmake -DSOURCE_DIR=... -DWORK_DIR=... -P empty_setting.cmake
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR} -DLAUNCHER_GAME_PATH=
          -DLAUNCHER_BUILD_TESTS=OFF -DLAUNCHER_BUILD_BENCH=OFF
  RESULT_VARIABLE configured OUTPUT_QUIET)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "configuring with an empty game path failed")
endif()
file(READ ${WORK_DIR}/res/string_table.cpp table)
file(REMOVE_RECURSE ${WORK_DIR})
string(FIND "${table}" "{1003, R\"launcher-setting()launcher-setting\"}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the empty game path did not reach the string table:\n${table}")
endif()
string(FIND "${table}" "{1001, R\"launcher-setting(0.0.2)launcher-setting\"}" version)
if(version EQUAL -1)
  message(FATAL_ERROR "the other settings lost their defaults:\n${table}")
endif()
message(STATUS "an empty game path reaches the string table empty")
