find_package(Qt6 REQUIRED COMPONENTS Gui)
kestrel_add_test(glplatform_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/gl_backend_test.cpp
  LIBS kestrel_gl_qt Qt6::Gui)
