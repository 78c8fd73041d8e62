kestrel_add_test(sample_data_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sample_data_test.cpp
          ${PROJECT_SOURCE_DIR}/tests/geometry/loading_fixture.cpp
  LIBS kestrel_geometry_loader kestrel_meshfiles kestrel_scene_loader kestrel_render kestrel_pixmill)
