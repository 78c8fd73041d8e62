find_package(benchmark REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
add_executable(bench_export ${CMAKE_CURRENT_LIST_DIR}/export_bench.cpp)
target_compile_definitions(bench_export PRIVATE KESTREL_DATA_DIR="${KESTREL_DATA_DIR}")
target_link_libraries(bench_export PRIVATE kestrel_frame_export kestrel_render kestrel_scene_loader
                                           kestrel_pixmill PkgConfig::EPOXY benchmark::benchmark_main)
