kestrel_add_test(app_logic_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/navigation_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/app_logic_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/export_fields_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/view_logic_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/selection_logic_test.cpp
          ${PROJECT_SOURCE_DIR}/tests/render/export_scene.cpp
          ${PROJECT_SOURCE_DIR}/tests/sim/cube_bodies.cpp
          ${PROJECT_SOURCE_DIR}/tests/sim/meshes.cpp
  LIBS kestrel_app_logic kestrel_pixmill)
target_compile_definitions(app_logic_test PRIVATE KESTREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

# The windows themselves, on a display (the test command provides Xvfb).
find_package(Qt6 REQUIRED COMPONENTS Test)
add_executable(app_window_test
  ${CMAKE_CURRENT_LIST_DIR}/window_test_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_scene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_window_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/save_frames_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene_files_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/viewer_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/panels_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/render/export_scene.cpp)
target_link_libraries(app_window_test PRIVATE kestrel_app_ui kestrel_pixmill Qt6::Test GTest::gtest)
target_include_directories(app_window_test PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(app_window_test PRIVATE KESTREL_DATA_DIR="${KESTREL_DATA_DIR}"
                                                   KESTREL_CLI="$<TARGET_FILE:kestrel-cli>")
add_dependencies(app_window_test kestrel-cli)
gtest_discover_tests(app_window_test DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${KESTREL_TEST_TIMEOUT})

# The program itself, run as a user would, without a display.
kestrel_add_test(app_program_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/program_test.cpp
          ${PROJECT_SOURCE_DIR}/tests/render/export_scene.cpp
  LIBS kestrel_pixmill kestrel_geometry)
target_compile_definitions(app_program_test PRIVATE KESTREL_PROGRAM="$<TARGET_FILE:kestrel>")
add_dependencies(app_program_test kestrel)
