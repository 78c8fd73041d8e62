# Image files as OpenGL textures, each file loaded once per run. GLU builds the mipmaps.
find_package(PkgConfig REQUIRED)
pkg_check_modules(GLU REQUIRED IMPORTED_TARGET glu)

add_library(kestrel_textures STATIC ${CMAKE_CURRENT_LIST_DIR}/textures.cpp)
target_include_directories(kestrel_textures PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kestrel_textures
  PUBLIC kestrel_pixmill kestrel_glplatform
  PRIVATE PkgConfig::GLU)
