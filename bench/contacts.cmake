find_package(benchmark REQUIRED)
add_executable(bench_contacts
  ${CMAKE_CURRENT_LIST_DIR}/cube_pile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/contacts_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host_steal.cpp)
target_compile_definitions(bench_contacts
  PRIVATE KESTREL_BENCH_SCENES_DIR="${KESTREL_BENCH_SCENES_DIR}")
target_link_libraries(bench_contacts PRIVATE kestrel_sim_swift kestrel_scene_loader
                                             benchmark::benchmark_main)
