add_library(kestrel_render STATIC
  ${CMAKE_CURRENT_LIST_DIR}/pixel_format.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gl_context.cpp
  ${CMAKE_CURRENT_LIST_DIR}/view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display_list.cpp)
target_include_directories(kestrel_render PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kestrel_render PUBLIC kestrel_glplatform kestrel_geometry)
