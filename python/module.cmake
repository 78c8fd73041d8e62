# kestrel_python_session: scenes as the Python module drives them, with no Python in it;
# kestrel_python: the module `kestrel` itself, written to build/python so that PYTHONPATH=build/python finds
# it, and installed into the interpreter's site-packages.
find_package(PkgConfig REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)

add_library(kestrel_python_session STATIC
  ${CMAKE_CURRENT_LIST_DIR}/shared_context.cpp
  ${CMAKE_CURRENT_LIST_DIR}/camera.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene_picture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene_session.cpp)
target_include_directories(kestrel_python_session PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kestrel_python_session
  PUBLIC kestrel_render kestrel_sim kestrel_syntax kestrel_math
  PRIVATE kestrel_cli kestrel_cli_support kestrel_scene_loader kestrel_frame_steps
          kestrel_frame_export PkgConfig::EPOXY)

pybind11_add_module(kestrel_python MODULE
  ${CMAKE_CURRENT_LIST_DIR}/module.cpp
  ${CMAKE_CURRENT_LIST_DIR}/simulation_binding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/py_values.cpp)
target_link_libraries(kestrel_python PRIVATE kestrel_python_session kestrel_findfile Python::NumPy)
# The libraries' own symbols stay inside the module: calls between them are direct, as in the
# programs, rather than through the module's table of exported symbols.
target_link_options(kestrel_python PRIVATE -Wl,--exclude-libs,ALL)
set_target_properties(kestrel_python PROPERTIES OUTPUT_NAME kestrel LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/python)

# KESTREL_PYTHON_INSTALL_DIR comes from cmake/install.cmake, with the rest of the install.
install(TARGETS kestrel_python LIBRARY DESTINATION ${KESTREL_PYTHON_INSTALL_DIR})
