kestrel_add_test(sim_timer_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/sim_timer_test.cpp
  LIBS kestrel_sim)
