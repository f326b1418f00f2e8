# The benchmark of the whole play tick with the fight at its fullest.
if(QV_BENCH)
  add_executable(bench_fight bench/fight_bench.cpp)
  target_include_directories(bench_fight PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(bench_fight PRIVATE QV_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
  target_link_libraries(bench_fight PRIVATE qv_game benchmark::benchmark)
endif()
