# The code page converter and the MD5 digest, with their tests and benchmark.
add_library(qv_codepage STATIC src/platform/codepage.cpp)
target_include_directories(qv_codepage PUBLIC ${PROJECT_SOURCE_DIR}/src)

add_library(qv_digest STATIC src/digest/md5.cpp)
target_include_directories(qv_digest PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(qv_digest PUBLIC qv_codepage qv_files)

if(QV_TESTS)
  add_executable(digest_tests tests/digest/md5_test.cpp tests/platform/codepage_test.cpp)
  target_link_libraries(digest_tests PRIVATE qv_digest GTest::gtest_main)
  gtest_discover_tests(digest_tests)
endif()

if(QV_BENCH)
  add_executable(bench_md5 bench/md5_bench.cpp)
  target_link_libraries(bench_md5 PRIVATE qv_digest benchmark::benchmark)
endif()
