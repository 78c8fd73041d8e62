add_library(kestrel_sim STATIC
  ${CMAKE_CURRENT_LIST_DIR}/mass_properties.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rigid_body.cpp
  ${CMAKE_CURRENT_LIST_DIR}/principal_axes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/free_rotation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pair_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/contact_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/contact_scales.cpp
  ${CMAKE_CURRENT_LIST_DIR}/approach_memory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stick_anchors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/overlap_book.cpp
  ${CMAKE_CURRENT_LIST_DIR}/contact_support.cpp
  ${CMAKE_CURRENT_LIST_DIR}/simulation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/step_limit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/meeting_pass.cpp
  ${CMAKE_CURRENT_LIST_DIR}/island_plan.cpp
  ${CMAKE_CURRENT_LIST_DIR}/island_stepper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sleep_keeper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/finite_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fall_watch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/body_name.cpp)
target_include_directories(kestrel_sim PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kestrel_sim PUBLIC kestrel_geometry kestrel_math)
# What a viewer adds to the world and reads back from it: the pointer's pull, the contacts shown.
target_sources(kestrel_sim PRIVATE ${CMAKE_CURRENT_LIST_DIR}/grab_spring.cpp
                                   ${CMAKE_CURRENT_LIST_DIR}/contact_snapshot.cpp)
