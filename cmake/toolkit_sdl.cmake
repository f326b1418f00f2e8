# The SDL2 backend of the window toolkit: the real window and loop, drawing, fonts, keys and
# frame capture, with its tests, the key test under Xvfb and the measurements.
add_library(qv_toolkit_sdl STATIC
  src/toolkit/sdl/fonts.cpp
  src/toolkit/sdl/keymap.cpp
  src/toolkit/sdl/painter.cpp
  src/toolkit/sdl/texture_cache.cpp
  src/toolkit/sdl/capture.cpp
  src/toolkit/sdl/sdl_loop.cpp
  src/toolkit/sdl/displaywait.cpp
  src/toolkit/sdl/wmhints.cpp)
# Xlib for the window-manager hints that SDL does not set, and for the loop's waits.
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
target_link_libraries(qv_toolkit_sdl PUBLIC qv_toolkit PkgConfig::SDL2 PkgConfig::SDL2_TTF PkgConfig::FONTCONFIG
  PRIVATE PkgConfig::X11)

if(QV_TESTS)
  add_executable(toolkit_sdl_tests
    tests/toolkit_sdl/draw_test.cpp
    tests/toolkit_sdl/fonts_keys_test.cpp
    tests/toolkit_sdl/loop_test.cpp)
  target_link_libraries(toolkit_sdl_tests PRIVATE qv_toolkit_sdl GTest::gmock GTest::gtest_main)
  gtest_discover_tests(toolkit_sdl_tests PROPERTIES ENVIRONMENT "${QV_LSAN_OPTIONS}")
endif()

if(QV_TESTS)
  add_executable(qv_keylog tests/toolkit_sdl/keylog.cpp)
  target_link_libraries(qv_keylog PRIVATE qv_toolkit_sdl)
  add_test(NAME toolkit_sdl_keys_xvfb
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/toolkit_sdl/keys_xvfb.sh $<TARGET_FILE:qv_keylog>)
  set_tests_properties(toolkit_sdl_keys_xvfb PROPERTIES TIMEOUT 60 ENVIRONMENT "${QV_LSAN_OPTIONS}")
endif()

if(QV_BENCH)
  add_executable(bench_draw bench/draw_bench.cpp)
  target_link_libraries(bench_draw PRIVATE qv_toolkit_sdl benchmark::benchmark)
  # Needs a display: xvfb-run -a bench_timer_rate
  add_executable(bench_timer_rate bench/timer_rate.cpp)
  target_link_libraries(bench_timer_rate PRIVATE qv_toolkit_sdl)
endif()
