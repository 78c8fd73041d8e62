# The viewer's panels and ground marks beside a frame of pile1000.
find_package(benchmark REQUIRED)
find_package(Qt6 REQUIRED COMPONENTS Widgets Gui)
add_executable(bench_panels ${CMAKE_CURRENT_LIST_DIR}/panels_bench.cpp)
target_compile_definitions(bench_panels
  PRIVATE KESTREL_BENCH_SCENES_DIR="${KESTREL_BENCH_SCENES_DIR}")
target_link_libraries(bench_panels PRIVATE kestrel_app_ui kestrel_scene_loader benchmark::benchmark)
