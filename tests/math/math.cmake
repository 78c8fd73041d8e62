kestrel_add_test(math_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/vec3_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/mat4_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/rotation_test.cpp
  LIBS kestrel_math)
