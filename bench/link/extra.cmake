# A network link emulated on loopback for the benchmarks of updates at a distance.
add_executable(link_emulator ${CMAKE_CURRENT_LIST_DIR}/link_emulator.cpp)
