# The zip layer extracting a whole package the way the update worker does, for run.sh to time.
add_executable(zip_extract_bench ${CMAKE_CURRENT_LIST_DIR}/zip_extract_bench.cpp)
target_link_libraries(zip_extract_bench PRIVATE launcher_update launcher_platform_headless)
