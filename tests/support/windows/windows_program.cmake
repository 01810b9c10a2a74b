# Windows test programs, built from one C++ source each with mingw-w64 (in a Windows build, by its
# own compiler). add_windows_test_program(<name> <source> <libraries...>) defines the target <name>
# and sets <NAME>_PATH to the built program; without a mingw-w64 compiler it defines neither, and
# the tests that need the program skip themselves.
function(add_windows_test_program name source)
  string(TOUPPER "${name}_PATH" path_variable)
  if(WIN32)
    add_executable(${name} ${source})
    target_link_options(${name} PRIVATE -municode -static)
    target_link_libraries(${name} PRIVATE ${ARGN})
    set(${path_variable} "$<TARGET_FILE:${name}>" PARENT_SCOPE)
    return()
  endif()
  find_program(MINGW_CXX x86_64-w64-mingw32-g++-posix)
  if(NOT MINGW_CXX)
    message(STATUS "${name}: no x86_64-w64-mingw32-g++-posix, so the tests of Windows games skip")
    return()
  endif()
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${name}.exe)
  list(TRANSFORM ARGN PREPEND "-l" OUTPUT_VARIABLE link_libraries)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${MINGW_CXX} -std=c++20 -O2 -s -static -municode -Wall -Wextra -o ${output}
            ${source} ${link_libraries}
    DEPENDS ${source}
    COMMENT "Building the Windows program ${name}.exe"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${output})
  set(${path_variable} ${output} PARENT_SCOPE)
endfunction()

# Reports the command line, arguments and working folder it was started with.
add_windows_test_program(win_argv_dump ${CMAKE_CURRENT_LIST_DIR}/win_argv_dump.cpp shell32)
# Reads a shell link back through IShellLinkW.
add_windows_test_program(read_shell_link ${CMAKE_CURRENT_LIST_DIR}/read_shell_link.cpp ole32 uuid
                         shell32)
