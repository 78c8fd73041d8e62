# kestrel_geometry_loader: geometry files into Geometry records with textures and display lists.
add_library(kestrel_geometry_loader STATIC
  ${CMAKE_CURRENT_LIST_DIR}/file_number.cpp
  ${CMAKE_CURRENT_LIST_DIR}/geometry_builder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/geometry_loader.cpp)
target_include_directories(kestrel_geometry_loader PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kestrel_geometry_loader
  PUBLIC kestrel_geometry kestrel_geometry_syntax kestrel_syntax
  PRIVATE kestrel_findfile kestrel_textures kestrel_display_list)
