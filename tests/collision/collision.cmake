# The collision kit. Some tests compare with FCL itself or look at the kit's inner parts.
find_package(fcl REQUIRED)
find_package(TBB REQUIRED)
kestrel_add_test(collision_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/collision_scene_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/crowd_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/collision_fcl_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/collision_reuse_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/collision_paths_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/triangle_crossing_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/support_region_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pair_set_query_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mesh_model_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mesh_view_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/worker_pool_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cpu_shares_test.cpp
  LIBS kestrel_collision fcl TBB::tbb)
