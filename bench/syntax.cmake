find_package(benchmark REQUIRED)
add_executable(bench_syntax ${CMAKE_CURRENT_LIST_DIR}/syntax_bench.cpp)
target_link_libraries(bench_syntax PRIVATE kestrel_geometry_syntax benchmark::benchmark_main)

add_executable(bench_long_lines ${CMAKE_CURRENT_LIST_DIR}/long_line_bench.cpp)
target_link_libraries(bench_long_lines
  PRIVATE kestrel_geometry_syntax kestrel_scene_syntax benchmark::benchmark_main)
