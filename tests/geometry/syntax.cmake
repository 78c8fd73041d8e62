kestrel_add_test(geometry_syntax_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/geometry_scanner_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/geometry_parser_test.cpp
  LIBS kestrel_geometry_syntax)
