# The game: the window with every rule of play, and the executable.
# One file per topic; a new topic's file joins by being there.
file(GLOB QV_GAME_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/game/*.cpp)
add_library(qv_game STATIC ${QV_GAME_SOURCES})
target_link_libraries(qv_game PUBLIC qv_toolkit qv_mci qv_digest qv_net qv_files)

# The build folder is the program folder: the data go beside the executable, the player's
# own files only when missing (see copy_data.cmake).
add_custom_target(qv_data ALL
  COMMAND ${CMAKE_COMMAND} -DSRC=${PROJECT_SOURCE_DIR}/data -DDST=${QV_PROGRAM_DIR}
          -P ${PROJECT_SOURCE_DIR}/cmake/copy_data.cmake
  COMMENT "Copying the game data beside the executable")

if(QV_TESTS)
  file(GLOB QV_GAME_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/game/*_test.cpp)
  add_executable(game_tests ${QV_GAME_TESTS})
  target_include_directories(game_tests PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(game_tests PRIVATE QV_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
  target_link_libraries(game_tests PRIVATE qv_game GTest::gtest_main)
  gtest_discover_tests(game_tests)
endif()

if(QV_BENCH)
  add_executable(bench_playtick bench/playtick_bench.cpp)
  target_include_directories(bench_playtick PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(bench_playtick PRIVATE QV_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
  target_link_libraries(bench_playtick PRIVATE qv_game benchmark::benchmark)
  # Needs a display: xvfb-run -a bench_title_cost
  add_executable(bench_title_cost bench/title_cost.cpp)
  target_include_directories(bench_title_cost PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(bench_title_cost PRIVATE QV_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
  target_link_libraries(bench_title_cost PRIVATE qv_game qv_toolkit_sdl)
  add_executable(bench_circle_memory bench/circle_memory.cpp)
  target_include_directories(bench_circle_memory PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(bench_circle_memory PRIVATE QV_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
  target_link_libraries(bench_circle_memory PRIVATE qv_game qv_toolkit_sdl benchmark::benchmark)
endif()

# The game itself, in the program folder beside its data.
add_executable(quorvale src/main.cpp)
target_link_libraries(quorvale PRIVATE qv_game qv_toolkit_sdl)
add_dependencies(quorvale qv_data)
set_target_properties(quorvale PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QV_PROGRAM_DIR})

if(QV_TESTS)
  # A rebuild keeps the player's settings, name and records in the program folder.
  add_test(NAME game_data_copy_keeps_player_files
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/data_copy.sh ${CMAKE_COMMAND}
            ${PROJECT_SOURCE_DIR}/cmake/copy_data.cmake ${PROJECT_SOURCE_DIR}/data)
  set_tests_properties(game_data_copy_keeps_player_files PROPERTIES TIMEOUT 60)
  # The real binary's exit status and window hints, from a copied program folder.
  add_executable(qv_wm_close tests/e2e/wm_close.cpp)
  target_link_libraries(qv_wm_close PRIVATE PkgConfig::X11)
  foreach(case close_box missing_picture bad_salt)
    add_test(NAME game_exit_${case}_xvfb
      COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/exit_status.sh ${case} $<TARGET_FILE:quorvale>
              ${PROJECT_SOURCE_DIR}/data $<TARGET_FILE:qv_wm_close>)
    set_tests_properties(game_exit_${case}_xvfb PROPERTIES TIMEOUT 60 ENVIRONMENT "${QV_LSAN_OPTIONS}")
  endforeach()
  # The real binary in a real X window: the splash, then the title screen.
  add_test(NAME game_screenshots_xvfb
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/screenshots.sh ${QV_PROGRAM_DIR})
  set_tests_properties(game_screenshots_xvfb PROPERTIES TIMEOUT 60 ENVIRONMENT "${QV_LSAN_OPTIONS}")
  # With no display the game says so and ends instead of running with no window.
  add_test(NAME game_without_display
    COMMAND env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy $<TARGET_FILE:quorvale>)
  set_tests_properties(game_without_display PROPERTIES TIMEOUT 20
    PASS_REGULAR_EXPRESSION "cannot open the game window: no display is available")
endif()

if(QV_BENCH)
  # Exec to the first frame of two builds of the game, interleaved. Needs a display:
  # xvfb-run -a bench_start_time BEFORE_EXE AFTER_EXE [STARTS]
  add_executable(bench_start_time bench/start_time.cpp)
  target_link_libraries(bench_start_time PRIVATE PkgConfig::X11)
  add_dependencies(bench_start_time quorvale)
endif()
