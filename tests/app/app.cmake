kestrel_add_test(app_logic_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/navigation_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/app_logic_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/export_fields_test.cpp
  LIBS kestrel_app_logic)
