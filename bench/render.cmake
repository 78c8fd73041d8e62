find_package(benchmark REQUIRED)
add_executable(bench_render ${CMAKE_CURRENT_LIST_DIR}/render_bench.cpp)
target_link_libraries(bench_render PRIVATE kestrel_render benchmark::benchmark_main)
