# The player's side of play in the real window: the key test under Xvfb and the frame-rate
# measurement of a running game.
if(QV_TESTS)
  add_executable(qv_play_probe tests/play/play_probe.cpp)
  target_include_directories(qv_play_probe PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(qv_play_probe PRIVATE qv_game qv_toolkit_sdl)
  add_dependencies(qv_play_probe quorvale)
  add_test(NAME play_keys_xvfb
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/play/play_keys_xvfb.sh $<TARGET_FILE:qv_play_probe> ${QV_PROGRAM_DIR})
  set_tests_properties(play_keys_xvfb PROPERTIES TIMEOUT 60 ENVIRONMENT "${QV_LSAN_OPTIONS}")
endif()

if(QV_BENCH)
  # Needs a display: xvfb-run -a bench_play_rate [PROGRAM_FOLDER]
  add_executable(bench_play_rate bench/play_rate.cpp)
  target_include_directories(bench_play_rate PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_play_rate PRIVATE qv_game qv_toolkit_sdl)
endif()
