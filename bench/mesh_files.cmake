find_package(benchmark REQUIRED)

add_executable(bench_mesh_files
  ${CMAKE_CURRENT_LIST_DIR}/sphere_mesh.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mesh_files_bench.cpp)
target_link_libraries(bench_mesh_files PRIVATE kestrel_meshfiles benchmark::benchmark_main)
