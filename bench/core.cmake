find_package(benchmark REQUIRED)
add_executable(bench_core
  ${CMAKE_CURRENT_LIST_DIR}/sphere_mesh.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mass_properties_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/simulation_bench.cpp)
target_link_libraries(bench_core PRIVATE kestrel_sim benchmark::benchmark_main)
