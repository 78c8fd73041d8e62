# kestrel_cli_support: what the command-line tool needs no OpenGL or scene loader for: option
# checks, the CSV and JSON writers, the text reports and the progress bar.
find_package(nlohmann_json REQUIRED)
find_package(CLI11 REQUIRED)

add_library(kestrel_cli_support STATIC
  ${CMAKE_CURRENT_LIST_DIR}/float_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/option_checks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/csv_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene_report.cpp
  ${CMAKE_CURRENT_LIST_DIR}/info_json.cpp
  ${CMAKE_CURRENT_LIST_DIR}/info_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run_summary.cpp
  ${CMAKE_CURRENT_LIST_DIR}/progress_bar.cpp)
target_include_directories(kestrel_cli_support PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kestrel_cli_support
  PUBLIC kestrel_sim kestrel_math kestrel_frame_export nlohmann_json::nlohmann_json
  PRIVATE kestrel_scene_syntax)
