# Contact resolution belongs to the contact model of kestrel_sim.
target_sources(kestrel_sim PRIVATE ${CMAKE_CURRENT_LIST_DIR}/contact_resolution.cpp)
