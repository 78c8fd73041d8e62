# The decisions of the main window that need no window system, and the kestrel program on Qt 6.
add_library(kestrel_app_logic STATIC
  ${CMAKE_CURRENT_LIST_DIR}/navigation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sim_timer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/popup_menu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ogl_info.cpp
  ${CMAKE_CURRENT_LIST_DIR}/export_fields.cpp
  ${CMAKE_CURRENT_LIST_DIR}/status_line.cpp)
target_include_directories(kestrel_app_logic PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kestrel_app_logic PUBLIC kestrel_math kestrel_frame_export)
