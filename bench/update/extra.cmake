# The update benchmark serves its package with the tests' nginx fixture.
if(TARGET launcher_test_support)
  add_executable(update_bench ${CMAKE_CURRENT_LIST_DIR}/update_bench.cpp)
  target_link_libraries(update_bench PRIVATE launcher_test_support launcher_window
                        launcher_platform_headless)
endif()
