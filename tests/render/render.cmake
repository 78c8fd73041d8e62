find_package(Qt6 REQUIRED COMPONENTS Gui)
kestrel_add_test(render_pixel_format_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/pixel_format_test.cpp
  LIBS kestrel_render)
kestrel_add_test(render_context_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/gl_context_test.cpp
  LIBS kestrel_render_window Qt6::Gui)
kestrel_add_test(render_display_list_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/display_list_test.cpp ${CMAKE_CURRENT_LIST_DIR}/drawing_fixture.cpp
  LIBS kestrel_render)
kestrel_add_test(render_scene_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/scene_drawing_test.cpp ${CMAKE_CURRENT_LIST_DIR}/drawing_fixture.cpp
          ${PROJECT_SOURCE_DIR}/tests/geometry/fake_images.cpp
  LIBS kestrel_render kestrel_textures)
kestrel_add_test(render_ground_marks_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ground_marks_test.cpp
          ${PROJECT_SOURCE_DIR}/tests/sim/cube_bodies.cpp ${PROJECT_SOURCE_DIR}/tests/sim/meshes.cpp
  LIBS kestrel_render)
