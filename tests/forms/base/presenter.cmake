# Tests of the exception presenter and the inconsistency report window.
# Included from this folder's CMakeLists.txt.
if(NOT TARGET presenter_tests AND TARGET conf_forms_erro AND TARGET conf_test_pdf)
  add_executable(presenter_tests
    ${CMAKE_CURRENT_LIST_DIR}/presenter_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/presenter_erro_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/presenter_inconsistency_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/presenter_report_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/presenter_main.cpp
  )
  target_link_libraries(presenter_tests PRIVATE conf_forms_erro conf_test_support conf_test_pdf SQLite::SQLite3
                        Qt6::Test GTest::gtest)
  gtest_discover_tests(presenter_tests DISCOVERY_MODE PRE_TEST)
endif()
