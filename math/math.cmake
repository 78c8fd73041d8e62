add_library(kestrel_math STATIC
  ${CMAKE_CURRENT_LIST_DIR}/vec3.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mat4.cpp)
target_include_directories(kestrel_math PUBLIC ${PROJECT_SOURCE_DIR})
