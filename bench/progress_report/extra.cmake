# One progress report painted and presented, against a full repaint of the surface.
find_package(benchmark REQUIRED)
add_executable(progress_report_bench ${CMAKE_CURRENT_LIST_DIR}/progress_report_bench.cpp)
target_link_libraries(progress_report_bench PRIVATE launcher_ui benchmark::benchmark)
