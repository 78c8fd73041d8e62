# kestrel_collision: the collision kit, over FCL. FCL stays private: the kit's header speaks
# plain doubles and ints, so users need neither FCL's nor Eigen's headers. oneTBB runs the
# pair measurements on worker threads.
find_package(fcl REQUIRED)
find_package(TBB REQUIRED)

add_library(kestrel_collision
  ${CMAKE_CURRENT_LIST_DIR}/collision_scene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/collision/mesh_check.cpp
  ${CMAKE_CURRENT_LIST_DIR}/collision/kit_object.cpp
  ${CMAKE_CURRENT_LIST_DIR}/collision/model_cache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/collision/broad_phase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/collision/pair_query.cpp
  ${CMAKE_CURRENT_LIST_DIR}/collision/pair_workers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/collision/triangle_pairs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/collision/contact_evidence.cpp
  ${CMAKE_CURRENT_LIST_DIR}/collision/polygon_clip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/collision/feature_contact.cpp
  ${CMAKE_CURRENT_LIST_DIR}/collision/triangle_crossing.cpp
)
target_include_directories(kestrel_collision PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kestrel_collision PRIVATE fcl TBB::tbb)
