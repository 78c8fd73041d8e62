# kestrel_meshfiles: bodies from the mesh files modelling tools write (OBJ, STL, PLY, OFF, glTF
# and the rest the import library reads), checked like geometry files. The library itself runs
# only in kestrel-mesh-import, a program of its own under limits (mesh_sandbox.h).
find_package(assimp 5.2 REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(SECCOMP REQUIRED IMPORTED_TARGET GLOBAL libseccomp)
include(GNUInstallDirs)

add_executable(kestrel-mesh-import
  ${CMAKE_CURRENT_LIST_DIR}/mesh_import_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/importer_confinement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mesh_import.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mesh_file_name.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mesh_formats.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mesh_io_system.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mesh_wire.cpp)
target_include_directories(kestrel-mesh-import PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(kestrel-mesh-import PRIVATE kestrel_math assimp::assimp PkgConfig::SECCOMP)
install(TARGETS kestrel-mesh-import RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

add_library(kestrel_meshfiles STATIC
  ${CMAKE_CURRENT_LIST_DIR}/mesh_file_name.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mesh_import_limits.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mesh_header_checks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mesh_sandbox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/import_cache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mesh_wire.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mesh_pieces.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mesh_checks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mesh_file_loader.cpp)
target_include_directories(kestrel_meshfiles PUBLIC ${PROJECT_SOURCE_DIR})
# Where the importer program is when the running program has none beside it (tests, and
# programs embedding the library): this build's, then the installed one.
target_compile_definitions(kestrel_meshfiles PRIVATE
  KESTREL_MESH_IMPORTER_BUILT="$<TARGET_FILE:kestrel-mesh-import>"
  KESTREL_MESH_IMPORTER_INSTALLED="${CMAKE_INSTALL_FULL_BINDIR}/kestrel-mesh-import")
add_dependencies(kestrel_meshfiles kestrel-mesh-import)
target_link_libraries(kestrel_meshfiles
  PUBLIC kestrel_geometry kestrel_syntax
  PRIVATE kestrel_textures kestrel_findfile nlohmann_json::nlohmann_json)

# The import library's list of formats, for the window's dialogs: no file is read through it.
add_library(kestrel_mesh_extensions STATIC ${CMAKE_CURRENT_LIST_DIR}/mesh_extensions.cpp)
target_include_directories(kestrel_mesh_extensions PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kestrel_mesh_extensions PUBLIC kestrel_meshfiles PRIVATE assimp::assimp)
