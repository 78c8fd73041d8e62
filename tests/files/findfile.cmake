kestrel_add_test(findfile_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/find_file_test.cpp
  LIBS kestrel_findfile)
