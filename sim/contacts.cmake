# Contact resolution and the gap keeping belong to the contact model of kestrel_sim.
target_sources(kestrel_sim PRIVATE ${CMAKE_CURRENT_LIST_DIR}/contact_resolution.cpp
                                   ${CMAKE_CURRENT_LIST_DIR}/contact_gaps.cpp)
