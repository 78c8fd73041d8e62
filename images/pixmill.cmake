find_package(PNG REQUIRED)
find_package(TIFF REQUIRED)
find_package(JPEG REQUIRED)

add_library(kestrel_pixmill
  ${CMAKE_CURRENT_LIST_DIR}/pixmill.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pixmill_atomic_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pixmill_diagnostic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pixmill_format.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pixmill_handles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pixmill_image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pixmill_interrupt_cleanup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pixmill_jpeg_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pixmill_paths.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pixmill_png_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pixmill_png_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pixmill_tiff_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pixmill_tiff_rows.cpp)
target_include_directories(kestrel_pixmill PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kestrel_pixmill
  PUBLIC kestrel_findfile
  PRIVATE PNG::PNG TIFF::TIFF JPEG::JPEG)
