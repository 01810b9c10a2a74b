# A launcher in miniature for the update worker's whole-process tests. Those tests and the worker's
# in-process ones also run under ThreadSanitizer.
add_executable(update_worker_driver ${CMAKE_CURRENT_LIST_DIR}/update_worker_driver.cpp)
target_link_libraries(update_worker_driver PRIVATE launcher_window launcher_platform_headless)
if(TARGET update_tests)
  add_dependencies(update_tests update_worker_driver)
  target_compile_definitions(update_tests PRIVATE
    UPDATE_WORKER_DRIVER="$<TARGET_FILE:update_worker_driver>")
  add_test(NAME update_worker_threads COMMAND update_tests --gtest_filter=*UpdateWorker*:*PackageUpdate*:*VerifiedUpdate*
           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(update_worker_threads PROPERTIES LABELS threads)
endif()
