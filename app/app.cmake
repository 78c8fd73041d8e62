# The decisions of the main window that need no window system, and the kestrel program on Qt 6.
add_library(kestrel_app_logic STATIC
  ${CMAKE_CURRENT_LIST_DIR}/navigation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/popup_menu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ogl_info.cpp
  ${CMAKE_CURRENT_LIST_DIR}/export_fields.cpp
  ${CMAKE_CURRENT_LIST_DIR}/status_line.cpp
  ${CMAKE_CURRENT_LIST_DIR}/view_fit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/body_pick.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recent_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene_paths.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_system.cpp
  ${CMAKE_CURRENT_LIST_DIR}/axis_views.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sim_speed.cpp
  ${CMAKE_CURRENT_LIST_DIR}/key_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/body_report.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plot_series.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mesh_scene.cpp)
target_include_directories(kestrel_app_logic PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kestrel_app_logic PUBLIC kestrel_math kestrel_frame_export kestrel_render
                                               kestrel_meshfiles kestrel_mesh_extensions)
target_sources(kestrel_app_logic PRIVATE ${CMAKE_CURRENT_LIST_DIR}/startup_scene.cpp)

# The windows: main window, view, dialogs and the application object, shared by the program
# and its window tests.
find_package(Qt6 REQUIRED COMPONENTS Widgets Gui)
add_library(kestrel_app_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/kestrel_app.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_dlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_dlg_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_dlg_scenes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_dlg_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_dlg_panels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/selection_dock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/body_list_dock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plot_dock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/keys_dlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/motion_menu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/open_scene_dlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/diagnostics_dlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gl_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/about_dlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/save_frames_dlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialog_units.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene_source.cpp)
set_target_properties(kestrel_app_ui PROPERTIES AUTOMOC ON)
target_include_directories(kestrel_app_ui PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_definitions(kestrel_app_ui PRIVATE KESTREL_DATA_DIR="${KESTREL_DATA_DIR}")
target_link_libraries(kestrel_app_ui PUBLIC kestrel_app_logic kestrel_render_window kestrel_frame_export
                                            kestrel_scene_loader
                                            Qt6::Widgets Qt6::Gui)
qt_add_resources(kestrel_app_ui kestrel_icons
  PREFIX /kestrel
  BASE ${CMAKE_CURRENT_LIST_DIR}
  FILES ${CMAKE_CURRENT_LIST_DIR}/kestrel_icon.png)

add_executable(kestrel ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(kestrel PRIVATE kestrel_app_ui)

# Redraws app/kestrel_icon.png; built only on request.
add_executable(kestrel_draw_icon EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/draw_icon.cpp)
target_link_libraries(kestrel_draw_icon PRIVATE Qt6::Gui)
install(TARGETS kestrel RUNTIME DESTINATION bin)
