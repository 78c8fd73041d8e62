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
                                           PRIVATE kestrel_render kestrel_findfile PkgConfig::EPOXY Threads::Threads ${CMAKE_DL_LIBS})

# The video encoder over FFmpeg's libraries, a module loaded only when a video is written, so
# that nothing else needs those libraries and what they bring in (the X11 client libraries).
add_library(kestrel_video MODULE ${CMAKE_CURRENT_LIST_DIR}/video_encoder.cpp)
target_include_directories(kestrel_video PRIVATE ${PROJECT_SOURCE_DIR})
set_target_properties(kestrel_video PROPERTIES PREFIX "lib" CXX_VISIBILITY_PRESET hidden)
target_link_libraries(kestrel_video PRIVATE PkgConfig::FFMPEG)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/video_writer.cpp PROPERTIES
  COMPILE_DEFINITIONS KESTREL_VIDEO_MODULE_BUILT="$<TARGET_FILE:kestrel_video>")
add_dependencies(kestrel_frame_export kestrel_video)
install(TARGETS kestrel_video LIBRARY DESTINATION lib/kestrel)
