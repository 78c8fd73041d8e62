# OpenGL backends. kestrel_glplatform: the backend interface and the headless EGL context for
# tests and batch export, with no window system at all. GL entry points beyond 1.1 are resolved
# at run time through libepoxy.
find_package(PkgConfig REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)

add_library(kestrel_glplatform STATIC
  ${CMAKE_CURRENT_LIST_DIR}/gl_backend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/egl_headless_backend.cpp)
target_include_directories(kestrel_glplatform PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kestrel_glplatform PUBLIC PkgConfig::EPOXY)
