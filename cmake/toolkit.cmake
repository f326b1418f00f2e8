# The toolkit model and the virtual-time loop: plain C++, no SDL.
add_library(qv_toolkit STATIC
  src/toolkit/picture.cpp
  src/toolkit/controls.cpp
  src/toolkit/window.cpp
  src/toolkit/eventloop.cpp
  src/toolkit/app.cpp
  src/toolkit/headless/virtual_loop.cpp)
target_include_directories(qv_toolkit PUBLIC ${PROJECT_SOURCE_DIR}/src)

if(QV_TESTS)
  add_executable(toolkit_tests
    tests/toolkit/model_test.cpp
    tests/toolkit/timers_test.cpp
    tests/toolkit/picture_test.cpp)
  target_link_libraries(toolkit_tests PRIVATE qv_toolkit GTest::gtest_main)
  gtest_discover_tests(toolkit_tests)
endif()
