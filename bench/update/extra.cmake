# The update benchmark serves its packages with the tests' nginx fixture and kills the tests'
# miniature launcher half way for its resume figure.
if(TARGET launcher_test_support AND TARGET update_worker_driver)
  add_executable(update_bench ${CMAKE_CURRENT_LIST_DIR}/update_bench.cpp)
  target_link_libraries(update_bench PRIVATE launcher_test_support launcher_window
                        launcher_platform_headless)
  add_dependencies(update_bench update_worker_driver)
  target_compile_definitions(update_bench PRIVATE
    UPDATE_WORKER_DRIVER="$<TARGET_FILE:update_worker_driver>")
endif()
if(TARGET update_bench)
  add_dependencies(update_bench link_emulator)
  target_compile_definitions(update_bench PRIVATE LINK_EMULATOR="$<TARGET_FILE:link_emulator>")
endif()
