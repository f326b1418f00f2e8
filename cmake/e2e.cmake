# The whole game end to end: the real binary under Xvfb, driven by key events, with a loopback
# score server.
if(QV_TESTS)
  add_test(NAME game_end_to_end_xvfb
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/game.sh ${QV_PROGRAM_DIR})
  # Alone, so the frame rate it sees is the game's own.
  set_tests_properties(game_end_to_end_xvfb PROPERTIES TIMEOUT 120 RUN_SERIAL TRUE
    ENVIRONMENT "${QV_LSAN_OPTIONS}")
  # The refusals of the real binary, each a message box and a failing status.
  add_test(NAME game_refusals_xvfb
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/refusals.sh ${QV_PROGRAM_DIR})
  set_tests_properties(game_refusals_xvfb PROPERTIES TIMEOUT 60 ENVIRONMENT "${QV_LSAN_OPTIONS}")
endif()
