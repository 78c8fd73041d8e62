find_package(PNG REQUIRED)
find_package(TIFF REQUIRED)
find_package(JPEG REQUIRED)

kestrel_add_test(pixmill_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/image_fixtures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pixmill_read_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pixmill_damage_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pixmill_caps_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pixmill_write_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pixmill_library_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pixmill_output_test.cpp
  LIBS kestrel_pixmill PNG::PNG TIFF::TIFF JPEG::JPEG)
