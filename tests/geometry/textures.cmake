find_package(TIFF REQUIRED)
kestrel_add_test(textures_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/textures_test.cpp ${CMAKE_CURRENT_LIST_DIR}/fake_images.cpp
  LIBS kestrel_textures TIFF::TIFF)
