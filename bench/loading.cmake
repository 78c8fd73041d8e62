find_package(benchmark REQUIRED)
add_executable(bench_loading ${CMAKE_CURRENT_LIST_DIR}/loading_bench.cpp)
target_link_libraries(bench_loading PRIVATE kestrel_scene_loader benchmark::benchmark_main)
