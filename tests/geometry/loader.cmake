kestrel_add_test(geometry_loader_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/geometry_loader_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/loading_fixture.cpp
  LIBS kestrel_geometry_loader kestrel_textures kestrel_glplatform kestrel_pixmill)
