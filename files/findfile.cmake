add_library(kestrel_findfile
  ${CMAKE_CURRENT_LIST_DIR}/path_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/find_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/regular_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bundled_data.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_folder.cpp)
target_include_directories(kestrel_findfile PUBLIC ${PROJECT_SOURCE_DIR})
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/bundled_data.cpp PROPERTIES
  COMPILE_DEFINITIONS KESTREL_DATA_DIR="${KESTREL_DATA_DIR}")
