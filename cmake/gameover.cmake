# The end of a game: the game tests' loopback server, the window test of closing during the
# score upload, and the measurements of the game-over sequence.
if(QV_TESTS)
  # The upload tests talk to a real request object over a loopback server.
  target_link_libraries(game_tests PRIVATE PkgConfig::HTTPLIB Threads::Threads)

  # The real window loop on SDL's dummy driver: closing the window while the upload waits.
  add_executable(gameover_window_tests tests/game/gameover_window.cpp)
  target_include_directories(gameover_window_tests PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(gameover_window_tests PRIVATE QV_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
  target_link_libraries(gameover_window_tests PRIVATE qv_game qv_toolkit_sdl GTest::gtest_main)
  gtest_discover_tests(gameover_window_tests PROPERTIES ENVIRONMENT "${QV_LSAN_OPTIONS}")
endif()

if(QV_BENCH)
  # Needs a display: xvfb-run -a bench_gameover
  add_executable(bench_gameover bench/gameover_bench.cpp)
  target_include_directories(bench_gameover PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(bench_gameover PRIVATE QV_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
  target_link_libraries(bench_gameover PRIVATE qv_game qv_toolkit_sdl PkgConfig::HTTPLIB Threads::Threads)
endif()
