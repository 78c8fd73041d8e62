kestrel_add_test(meshfiles_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/mesh_file_loader_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/hostile_mesh_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/importer_confinement_test.cpp
          ${PROJECT_SOURCE_DIR}/meshfiles/importer_confinement.cpp
          ${CMAKE_CURRENT_LIST_DIR}/mesh_fixtures.cpp
          ${PROJECT_SOURCE_DIR}/tests/geometry/loading_fixture.cpp
          ${PROJECT_SOURCE_DIR}/tests/geometry/fake_images.cpp
  LIBS kestrel_meshfiles PkgConfig::SECCOMP kestrel_geometry_loader kestrel_sim kestrel_textures kestrel_render
       kestrel_pixmill)

# An importer that aborts, spins, eats memory or crashes on purpose, for the sandbox's tests.
# Without the sanitizers, whose own handlers would turn its crash into an exit status.
add_executable(misbehaving_importer ${CMAKE_CURRENT_LIST_DIR}/misbehaving_importer.cpp)
target_compile_options(misbehaving_importer PRIVATE -fno-sanitize=all)
target_link_options(misbehaving_importer PRIVATE -fno-sanitize=all)
add_dependencies(meshfiles_test misbehaving_importer)
target_compile_definitions(meshfiles_test
  PRIVATE MISBEHAVING_IMPORTER="$<TARGET_FILE:misbehaving_importer>")
