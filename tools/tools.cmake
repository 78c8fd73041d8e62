find_package(PNG REQUIRED)
find_package(TIFF REQUIRED)

add_executable(make_sample_data
  ${CMAKE_CURRENT_LIST_DIR}/make_sample_data.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_mesh.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_floor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_mesh_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sample_texture.cpp)
target_include_directories(make_sample_data PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(make_sample_data PRIVATE PNG::PNG TIFF::TIFF)
