kestrel_add_test(geometry_records_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/triangle_mesh_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/geometry_list_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/mesh_closure_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/surface_parts_test.cpp
  LIBS kestrel_geometry)
