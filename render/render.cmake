# The OpenGL context on the platform backends, the fixed view, the scene simulation with its
# lights, and the frame drawing shared by the window and the export.
add_library(kestrel_render STATIC
  ${CMAKE_CURRENT_LIST_DIR}/pixel_format.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gl_context.cpp
  ${CMAKE_CURRENT_LIST_DIR}/view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene_simulation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/draw_frame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/overlays.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ground_plane.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ground_grid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/body_triangles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shadow_map.cpp
  ${CMAKE_CURRENT_LIST_DIR}/selection_outline.cpp)
target_include_directories(kestrel_render PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kestrel_render PUBLIC kestrel_glplatform kestrel_display_list kestrel_geometry
  kestrel_sim kestrel_sim_swift)
