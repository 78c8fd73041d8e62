kestrel_add_test(sim_core_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/meshes.cpp
          ${CMAKE_CURRENT_LIST_DIR}/mass_properties_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/rigid_body_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/contact_model_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/simulation_stepping_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/simulation_motion_test.cpp
  LIBS kestrel_sim)
kestrel_add_test(sim_grab_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/meshes.cpp
          ${CMAKE_CURRENT_LIST_DIR}/cube_bodies.cpp
          ${CMAKE_CURRENT_LIST_DIR}/grab_spring_test.cpp
  LIBS kestrel_sim)
