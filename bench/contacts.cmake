find_package(benchmark REQUIRED)
add_executable(bench_contacts
  ${CMAKE_CURRENT_LIST_DIR}/cube_pile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/contacts_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host_steal.cpp)
target_link_libraries(bench_contacts PRIVATE kestrel_sim_swift benchmark::benchmark_main)
