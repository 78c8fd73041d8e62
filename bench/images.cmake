find_package(benchmark REQUIRED)

add_executable(bench_images ${CMAKE_CURRENT_LIST_DIR}/images_bench.cpp)
target_link_libraries(bench_images PRIVATE kestrel_pixmill benchmark::benchmark_main)
