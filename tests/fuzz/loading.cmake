# Fuzz entry points that read files: the image readers alone, a whole scene load with the
# geometry and image it names, and a mesh file imported as a body's is (in its own process). Like the syntax targets, every build replays their corpora once
# as a test; with KESTREL_FUZZ (clang) they also become libFuzzer programs, run by scripts/fuzz.
set(KESTREL_FILE_FUZZ_TARGETS image_read scene_load mesh_import)
set(KESTREL_FUZZ_LIBS_image_read kestrel_pixmill)
set(KESTREL_FUZZ_LIBS_scene_load kestrel_cli kestrel_scene_loader kestrel_textures)
set(KESTREL_FUZZ_LIBS_mesh_import kestrel_meshfiles kestrel_textures kestrel_pixmill)

foreach(target IN LISTS KESTREL_FILE_FUZZ_TARGETS)
  set(entry ${CMAKE_CURRENT_LIST_DIR}/${target}_fuzz.cpp)

  add_executable(${target}_corpus ${entry} ${CMAKE_CURRENT_LIST_DIR}/corpus_main.cpp)
  target_link_libraries(${target}_corpus PRIVATE ${KESTREL_FUZZ_LIBS_${target}})
  add_test(NAME ${target}_corpus
           COMMAND ${target}_corpus ${CMAKE_CURRENT_LIST_DIR}/corpus/${target})

  if(KESTREL_FUZZ)
    add_executable(fuzz_${target} ${entry})
    target_link_libraries(fuzz_${target} PRIVATE ${KESTREL_FUZZ_LIBS_${target}})
    target_compile_options(fuzz_${target} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(fuzz_${target} PRIVATE -fsanitize=fuzzer,address,undefined)
  endif()
endforeach()
