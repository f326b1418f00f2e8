# The toolkit model and the virtual-time loop: plain C++, no SDL.
add_library(qv_toolkit STATIC
  src/toolkit/picture.cpp
  src/toolkit/controls.cpp
  src/toolkit/window.cpp
  src/toolkit/eventloop.cpp
  src/toolkit/app.cpp
  src/toolkit/signals.cpp
  src/toolkit/headless/virtual_loop.cpp)
target_include_directories(qv_toolkit PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(qv_toolkit PUBLIC qv_files)
# Places and speeds are single precision, rounded through float. GCC 12's SLP vectoriser
# pairs two such roundings in one vector op and then stores the unrounded doubles (-O2 and
# up). A flag fixes it for every line of the toolkit, the game and their tests at once,
# where a rounding helper would have to be used, and kept, at every store; PUBLIC so that
# everything built on the toolkit gets it.
target_compile_options(qv_toolkit PUBLIC $<$<CXX_COMPILER_ID:GNU>:-fno-tree-slp-vectorize>)

if(QV_TESTS)
  add_executable(toolkit_tests
    tests/toolkit/model_test.cpp
    tests/toolkit/timers_test.cpp
    tests/toolkit/picture_test.cpp)
  target_link_libraries(toolkit_tests PRIVATE qv_toolkit GTest::gtest_main)
  gtest_discover_tests(toolkit_tests)
endif()
