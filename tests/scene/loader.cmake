kestrel_add_test(scene_loader_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/scene_loader_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/scene_statements_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/scene_mesh_files_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/scene_loading.cpp
          ${PROJECT_SOURCE_DIR}/tests/geometry/loading_fixture.cpp
          ${PROJECT_SOURCE_DIR}/tests/meshfiles/mesh_fixtures.cpp
  LIBS kestrel_scene_loader kestrel_render kestrel_pixmill)
target_include_directories(scene_loader_test PRIVATE ${PROJECT_SOURCE_DIR})

# The standard benchmark scenes, where this machine has them.
kestrel_add_test(scene_bench_scenes_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_scenes_test.cpp
          ${PROJECT_SOURCE_DIR}/tests/geometry/loading_fixture.cpp
  LIBS kestrel_scene_loader kestrel_render kestrel_pixmill)
target_compile_definitions(scene_bench_scenes_test
  PRIVATE KESTREL_BENCH_SCENES_DIR="${KESTREL_BENCH_SCENES_DIR}")
