# The HTTP request object and the settings file, with their tests and benchmark.
add_library(qv_net STATIC src/platform/xmlhttp.cpp src/platform/settings.cpp)
target_include_directories(qv_net PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(qv_net PRIVATE PkgConfig::CURL PkgConfig::INIH qv_codepage qv_files)

if(QV_TESTS OR QV_BENCH)
  # The loopback test server.
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
  find_package(Threads REQUIRED)
endif()

if(QV_TESTS)
  add_executable(net_tests tests/platform/xmlhttp_test.cpp tests/platform/settings_test.cpp)
  target_compile_definitions(net_tests PRIVATE QV_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
  target_link_libraries(net_tests PRIVATE qv_net PkgConfig::HTTPLIB Threads::Threads GTest::gtest_main)
  gtest_discover_tests(net_tests)
endif()

if(QV_BENCH)
  add_executable(bench_xmlhttp bench/xmlhttp_bench.cpp)
  target_compile_definitions(bench_xmlhttp PRIVATE QV_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
  target_link_libraries(bench_xmlhttp PRIVATE qv_net PkgConfig::HTTPLIB Threads::Threads benchmark::benchmark)
endif()
