add_library(kestrel_geometry STATIC
  ${CMAKE_CURRENT_LIST_DIR}/triangle_mesh.cpp
  ${CMAKE_CURRENT_LIST_DIR}/geometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/geometry_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vertex_weld.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mesh_closure.cpp
  ${CMAKE_CURRENT_LIST_DIR}/enclosed_volume.cpp
  ${CMAKE_CURRENT_LIST_DIR}/surface_parts.cpp)
target_include_directories(kestrel_geometry PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kestrel_geometry PUBLIC kestrel_math)
