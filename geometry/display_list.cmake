# kestrel_display_list: Geometry compiled into OpenGL display lists, where a context is current.
add_library(kestrel_display_list STATIC ${CMAKE_CURRENT_LIST_DIR}/display_list.cpp)
target_include_directories(kestrel_display_list PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kestrel_display_list PUBLIC kestrel_geometry PRIVATE kestrel_glplatform)
