add_library(kestrel_findfile
  ${CMAKE_CURRENT_LIST_DIR}/path_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/find_file.cpp)
target_include_directories(kestrel_findfile PUBLIC ${PROJECT_SOURCE_DIR})
