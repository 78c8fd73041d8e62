# kestrel_sim_swift: the contact model that asks the collision kit.
add_library(kestrel_sim_swift STATIC ${CMAKE_CURRENT_LIST_DIR}/swift_contact_model.cpp
                                     ${CMAKE_CURRENT_LIST_DIR}/swift_islands.cpp)
target_include_directories(kestrel_sim_swift PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kestrel_sim_swift PUBLIC kestrel_sim kestrel_collision)
