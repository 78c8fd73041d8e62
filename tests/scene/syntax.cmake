kestrel_add_test(scene_syntax_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/scene_scanner_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scene_parser_test.cpp
  LIBS kestrel_scene_syntax)
