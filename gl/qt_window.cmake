# kestrel_gl_qt: the Qt window context of the application, apart so that headless programs
# link no window system.
find_package(Qt6 REQUIRED COMPONENTS Gui)

add_library(kestrel_gl_qt STATIC ${CMAKE_CURRENT_LIST_DIR}/qt_window_backend.cpp)
target_include_directories(kestrel_gl_qt PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kestrel_gl_qt PUBLIC kestrel_glplatform PRIVATE Qt6::Gui)
