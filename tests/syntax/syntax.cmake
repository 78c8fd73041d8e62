kestrel_add_test(syntax_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/diagnostics_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/number_text_test.cpp
  LIBS kestrel_syntax)
