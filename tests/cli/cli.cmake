find_package(nlohmann_json REQUIRED)

kestrel_add_test(cli_support_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/option_checks_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/run_summary_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/writers_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/progress_bar_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/command_suggestion_test.cpp
          ${PROJECT_SOURCE_DIR}/tests/sim/meshes.cpp
  LIBS kestrel_cli_support)

# The built program, run as a user runs it: from the repository root, with no display.
kestrel_add_test(cli_end_to_end_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/cli_runner.cpp
          ${CMAKE_CURRENT_LIST_DIR}/scene_folder.cpp
          ${CMAKE_CURRENT_LIST_DIR}/check_info_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/simulate_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/export_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/inputs_as_outputs_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/fall_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/usage_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/scene_warnings_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/no_driver_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/command_line_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/samples_test.cpp
          ${PROJECT_SOURCE_DIR}/tests/render/export_scene.cpp
  LIBS kestrel_pixmill kestrel_geometry nlohmann_json::nlohmann_json)
target_compile_definitions(cli_end_to_end_test PRIVATE
  KESTREL_CLI_PATH="$<TARGET_FILE:kestrel-cli>" KESTREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
add_dependencies(cli_end_to_end_test kestrel-cli)

# The headless tool carries no desktop: neither Qt nor the X11 client libraries.
add_test(NAME cli_links_no_window_system COMMAND ldd $<TARGET_FILE:kestrel-cli>)
set_tests_properties(cli_links_no_window_system PROPERTIES
  FAIL_REGULAR_EXPRESSION "libQt|libX11|libxcb|libGLX|libdbus|libxkbcommon")

# Videos written by the built program, decoded back with FFmpeg's libraries.
find_package(PkgConfig REQUIRED)
pkg_check_modules(FFMPEG_DECODE REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libavutil)
kestrel_add_test(cli_video_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/cli_runner.cpp
          ${CMAKE_CURRENT_LIST_DIR}/scene_folder.cpp
          ${CMAKE_CURRENT_LIST_DIR}/video_export_test.cpp
          ${PROJECT_SOURCE_DIR}/tests/render/export_scene.cpp
  LIBS kestrel_pixmill kestrel_geometry PkgConfig::FFMPEG_DECODE)
target_compile_definitions(cli_video_test PRIVATE
  KESTREL_CLI_PATH="$<TARGET_FILE:kestrel-cli>" KESTREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
add_dependencies(cli_video_test kestrel-cli)
