# kestrel_collision: the collision kit, over FCL. FCL stays private: the kit's header speaks
# plain doubles and ints, so users need neither FCL's nor Eigen's headers. A pool of its own
# over std::thread measures the pairs on several threads; oneTBB builds the subtrees of a big
# mesh's tree, where work stealing over a recursion is what it does best.
find_package(fcl REQUIRED)
find_package(Threads REQUIRED)
find_package(TBB REQUIRED)

add_library(kestrel_collision
  ${CMAKE_CURRENT_LIST_DIR}/collision_scene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mesh_check.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kit_object.cpp
  ${CMAKE_CURRENT_LIST_DIR}/model_cache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mesh_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/broad_phase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pair_query.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pair_workers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pair_set_query.cpp
  ${CMAKE_CURRENT_LIST_DIR}/query_answers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/worker_pool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cpu_shares.cpp
  ${CMAKE_CURRENT_LIST_DIR}/triangle_pairs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/contact_evidence.cpp
  ${CMAKE_CURRENT_LIST_DIR}/polygon_clip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support_region.cpp
  ${CMAKE_CURRENT_LIST_DIR}/feature_contact.cpp
  ${CMAKE_CURRENT_LIST_DIR}/triangle_crossing.cpp
)
target_include_directories(kestrel_collision PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kestrel_collision PRIVATE fcl TBB::tbb Threads::Threads)
