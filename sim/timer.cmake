# The timer arithmetic of a running simulation, shared by the window and the command-line tool.
target_sources(kestrel_sim PRIVATE ${CMAKE_CURRENT_LIST_DIR}/sim_timer.cpp)
