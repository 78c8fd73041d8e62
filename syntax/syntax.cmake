# kestrel_syntax: what the scene and geometry languages share: the diagnostics every loader
# reports through, the scanners' input and state, number text and the string pool.
add_library(kestrel_syntax STATIC
  ${CMAKE_CURRENT_LIST_DIR}/diagnostics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/number_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scan_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/syntax_input.cpp)
target_include_directories(kestrel_syntax PUBLIC ${PROJECT_SOURCE_DIR})
