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
  add_executable(net_tests tests/platform/xmlhttp_test.cpp tests/platform/xmlhttp_hostile_test.cpp
    tests/platform/settings_test.cpp)
  target_compile_definitions(net_tests PRIVATE QV_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
  target_link_libraries(net_tests PRIVATE qv_net PkgConfig::HTTPLIB Threads::Threads GTest::gtest_main)
  gtest_discover_tests(net_tests)

  # The hostile answers again, against a request object built with the sanitizers whatever the
  # build: a read of freed memory inside libcurl does not always crash without them.
  add_executable(net_hostile_asan_tests src/platform/xmlhttp.cpp tests/platform/xmlhttp_hostile_test.cpp)
  target_include_directories(net_hostile_asan_tests PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(net_hostile_asan_tests PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  target_link_options(net_hostile_asan_tests PRIVATE -fsanitize=address,undefined)
  target_link_libraries(net_hostile_asan_tests PRIVATE PkgConfig::CURL PkgConfig::HTTPLIB Threads::Threads GTest::gtest_main)
  gtest_discover_tests(net_hostile_asan_tests TEST_SUFFIX .asan PROPERTIES ENVIRONMENT "${QV_LSAN_OPTIONS}")
endif()

if(QV_BENCH)
  add_executable(bench_xmlhttp bench/xmlhttp_bench.cpp)
  target_compile_definitions(bench_xmlhttp PRIVATE QV_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
  target_link_libraries(bench_xmlhttp PRIVATE qv_net PkgConfig::HTTPLIB Threads::Threads benchmark::benchmark)
endif()
