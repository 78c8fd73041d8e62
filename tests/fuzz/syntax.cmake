# The scene and geometry parsers' fuzz entry points. Every build replays their corpora once as
# a test; with KESTREL_FUZZ (clang) they also become libFuzzer programs, run by scripts/fuzz.
set(KESTREL_SYNTAX_FUZZ_LANGUAGES scene geometry)

foreach(language IN LISTS KESTREL_SYNTAX_FUZZ_LANGUAGES)
  set(entry ${CMAKE_CURRENT_LIST_DIR}/${language}_syntax_fuzz.cpp)

  add_executable(${language}_syntax_corpus ${entry} ${CMAKE_CURRENT_LIST_DIR}/corpus_main.cpp)
  target_link_libraries(${language}_syntax_corpus PRIVATE kestrel_${language}_syntax)
  add_test(NAME ${language}_syntax_corpus
           COMMAND ${language}_syntax_corpus ${CMAKE_CURRENT_LIST_DIR}/corpus/${language})

  if(KESTREL_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      message(FATAL_ERROR "KESTREL_FUZZ needs clang (configure with CMAKE_CXX_COMPILER=clang++)")
    endif()
    add_executable(fuzz_${language}_syntax ${entry})
    target_link_libraries(fuzz_${language}_syntax PRIVATE kestrel_${language}_syntax)
    target_compile_options(fuzz_${language}_syntax PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(fuzz_${language}_syntax PRIVATE -fsanitize=fuzzer,address,undefined)
  endif()
endforeach()
