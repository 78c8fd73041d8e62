# kestrel_meshfiles: bodies from the mesh files modelling tools write (OBJ, STL, PLY, OFF, glTF
# and the rest the import library reads), checked like geometry files.
find_package(assimp 5.2 REQUIRED)

add_library(kestrel_meshfiles STATIC
  ${CMAKE_CURRENT_LIST_DIR}/mesh_file_name.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mesh_import.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mesh_checks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mesh_file_loader.cpp)
target_include_directories(kestrel_meshfiles PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kestrel_meshfiles
  PUBLIC kestrel_geometry kestrel_syntax
  PRIVATE kestrel_textures assimp::assimp)
