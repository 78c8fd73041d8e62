# The frame export loop, shared by the window's Save Frames dialog and the command-line tool.
find_package(PkgConfig REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libavutil)

add_library(kestrel_frame_export STATIC
  ${CMAKE_CURRENT_LIST_DIR}/frame_export.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_export_ahead.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_export_rasterizer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_export_check.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_writers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/video_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/offscreen_frame.cpp)
target_include_directories(kestrel_frame_export PUBLIC ${PROJECT_SOURCE_DIR})
find_package(Threads REQUIRED)
target_link_libraries(kestrel_frame_export PUBLIC kestrel_sim kestrel_pixmill
                                           PRIVATE kestrel_render PkgConfig::EPOXY PkgConfig::FFMPEG Threads::Threads)
