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
  # TERM, INT and HUP in every state of the real binary; a library preloaded into it holds it
  # inside its start-up checks.
  add_library(qv_stall_open SHARED tests/e2e/stall_open.cpp)
  target_link_libraries(qv_stall_open PRIVATE ${CMAKE_DL_LIBS})
  foreach(case box_TERM box_INT box_HUP box_KILL checks menus play upload)
    add_test(NAME game_signal_${case}_xvfb
      COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/signals.sh ${case} ${QV_PROGRAM_DIR}
              $<TARGET_FILE:qv_stall_open>)
    set_tests_properties(game_signal_${case}_xvfb PROPERTIES TIMEOUT 90 ENVIRONMENT "${QV_LSAN_OPTIONS}")
  endforeach()
  # Every end of the real binary, many times over on a machine its own busy loops load: Exit,
  # Exit after a game, the close box and TERM, each with its status and no X error. Alone, so
  # its load slows no other test.
  add_test(NAME game_ends_under_load_xvfb
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/ends_under_load.sh ${QV_PROGRAM_DIR}
            $<TARGET_FILE:qv_wm_close>)
  set_tests_properties(game_ends_under_load_xvfb PROPERTIES TIMEOUT 240 RUN_SERIAL TRUE
    ENVIRONMENT "${QV_LSAN_OPTIONS}")
endif()
