# What `cmake --install` puts under the prefix, beside the programs and the video module that
# their own folders install (bin/, lib/kestrel/):
#   share/kestrel/data/        the sample scenes, geometry and textures, which the programs
#                              find from their own folder (files/bundled_data.h)
#   share/man/man1/            the manual pages
#   share/doc/kestrel/         the language references and the command-line guide
include(GNUInstallDirs)
install(DIRECTORY ${KESTREL_DATA_DIR}/ DESTINATION share/kestrel/data)
install(FILES ${PROJECT_SOURCE_DIR}/docs/man/kestrel.1 ${PROJECT_SOURCE_DIR}/docs/man/kestrel-cli.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/docs/scene-language.md
              ${PROJECT_SOURCE_DIR}/docs/geometry-language.md ${PROJECT_SOURCE_DIR}/docs/cli.md
              ${PROJECT_SOURCE_DIR}/README.md
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/kestrel)

# The Python module, where the python/ folder defines one: it installs its own files with
# install(TARGETS ... DESTINATION ${KESTREL_PYTHON_INSTALL_DIR}), Debian's place for modules
# of every Python 3, so that the package's `import kestrel` works with the system's python3.
set(KESTREL_PYTHON_INSTALL_DIR lib/python3/dist-packages CACHE STRING
    "Where the Python module installs, relative to the prefix")

# `cpack -G DEB` in the build folder: one package with both programs, installed under /usr.
# dpkg-shlibdeps derives the dependencies from the libraries the programs and the module link.
set(CPACK_PACKAGE_NAME kestrel)
set(CPACK_PACKAGE_VENDOR "Kestrel")
set(CPACK_PACKAGE_CONTACT "Kestrel developers <kestrel@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop rigid-body simulator and its command-line tool")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Kestrel opens scene files of rigid bodies made of closed triangle meshes and shows them "
       "falling, colliding and coming to rest in an OpenGL view; kestrel-cli checks, examines, "
       "simulates and exports the same scenes, as PNG frames or a video, without a display.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# Loaded at run time rather than linked, so dpkg-shlibdeps cannot see them: the GL drivers the
# headless export needs, and Qt's platform plugins and GL dispatch for the window.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libegl-mesa0, libgl1-mesa-dri, libopengl0, libglx0, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")
include(CPack)
