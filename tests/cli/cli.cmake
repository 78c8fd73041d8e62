kestrel_add_test(cli_support_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/option_checks_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/writers_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/progress_bar_test.cpp
          ${PROJECT_SOURCE_DIR}/tests/sim/meshes.cpp
  LIBS kestrel_cli_support)
