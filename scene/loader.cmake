# kestrel_scene_loader: scene files into ready scene simulations.
add_library(kestrel_scene_loader STATIC
  ${CMAKE_CURRENT_LIST_DIR}/transform_frame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pair_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene_builder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene_bodies.cpp
  ${CMAKE_CURRENT_LIST_DIR}/body_surface.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene_loader.cpp)
target_include_directories(kestrel_scene_loader PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kestrel_scene_loader
  PUBLIC kestrel_render kestrel_sim kestrel_scene_syntax
  PRIVATE kestrel_geometry_loader kestrel_meshfiles kestrel_findfile kestrel_pixmill kestrel_math)
