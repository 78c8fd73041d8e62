kestrel_add_test(meshfiles_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/mesh_file_loader_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/mesh_fixtures.cpp
          ${PROJECT_SOURCE_DIR}/tests/geometry/loading_fixture.cpp
          ${PROJECT_SOURCE_DIR}/tests/geometry/fake_images.cpp
  LIBS kestrel_meshfiles kestrel_geometry_loader kestrel_sim kestrel_textures kestrel_render
       kestrel_pixmill)
