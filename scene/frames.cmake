# kestrel_frame_steps: a scene's run in frames, shared by the command-line tool and the Python
# module.
add_library(kestrel_frame_steps STATIC ${CMAKE_CURRENT_LIST_DIR}/frame_steps.cpp)
target_include_directories(kestrel_frame_steps PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kestrel_frame_steps PUBLIC kestrel_sim)
