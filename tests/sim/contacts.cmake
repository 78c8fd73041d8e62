# Contact resolution on the base contact model, and detection through the collision kit.
kestrel_add_test(sim_contacts_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/meshes.cpp
          ${CMAKE_CURRENT_LIST_DIR}/cube_bodies.cpp
          ${CMAKE_CURRENT_LIST_DIR}/contact_resolution_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/island_plan_test.cpp
  LIBS kestrel_sim)
kestrel_add_test(sim_swift_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/meshes.cpp
          ${CMAKE_CURRENT_LIST_DIR}/cube_bodies.cpp
          ${CMAKE_CURRENT_LIST_DIR}/swift_model_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/contact_scenes_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/contact_snapshot_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/contact_motion_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/restitution_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/units_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/resting_stacks_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/thread_count_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/sleep_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/step_limit_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/meeting_pass_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/islands_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/rolling_test.cpp
  LIBS kestrel_sim_swift)
