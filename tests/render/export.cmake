kestrel_add_test(frame_export_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/export_test.cpp ${CMAKE_CURRENT_LIST_DIR}/frame_writers_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/export_pipeline_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/proportion_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/export_scene.cpp
  LIBS kestrel_frame_export kestrel_render kestrel_pixmill)
