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
  ${CMAKE_CURRENT_LIST_DIR}/progress_bar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/command_suggestion.cpp)
target_include_directories(kestrel_cli_support PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kestrel_cli_support
  PUBLIC kestrel_sim kestrel_math kestrel_frame_export kestrel_frame_steps
         nlohmann_json::nlohmann_json
  PRIVATE kestrel_syntax)

# kestrel_cli: the commands, on the scene loader, the headless OpenGL context and the frame
# export shared with the window; kestrel-cli: the program.
add_library(kestrel_cli STATIC
  ${CMAKE_CURRENT_LIST_DIR}/command_output.cpp
  ${CMAKE_CURRENT_LIST_DIR}/headless.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene_warnings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/missing_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/check_command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/info_command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/simulate_command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/export_command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/command_line.cpp)
target_include_directories(kestrel_cli PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_definitions(kestrel_cli PRIVATE KESTREL_VERSION="${PROJECT_VERSION}")
target_link_libraries(kestrel_cli
  PUBLIC kestrel_cli_support
  PRIVATE kestrel_scene_loader kestrel_render kestrel_frame_export kestrel_syntax
          kestrel_sim_swift CLI11::CLI11)

add_executable(kestrel-cli ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(kestrel-cli PRIVATE kestrel_cli)
install(TARGETS kestrel-cli RUNTIME DESTINATION bin)
