# kestrel_render_window: the OpenGL context on a Qt window, for the application and its tests.
add_library(kestrel_render_window STATIC ${CMAKE_CURRENT_LIST_DIR}/gl_context_window.cpp)
target_include_directories(kestrel_render_window PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kestrel_render_window PUBLIC kestrel_render PRIVATE kestrel_gl_qt)
