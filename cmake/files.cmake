# Reading the files the game takes from its folder, with its tests.
add_library(qv_files STATIC src/platform/plainfile.cpp)
target_include_directories(qv_files PUBLIC ${PROJECT_SOURCE_DIR}/src)

if(QV_TESTS)
  add_executable(files_tests tests/platform/plainfile_test.cpp)
  target_link_libraries(files_tests PRIVATE qv_files GTest::gtest_main)
  gtest_discover_tests(files_tests)
endif()
