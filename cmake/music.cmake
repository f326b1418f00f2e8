# The music device: the command-string interpreter over SDL2_mixer, with its tests.
# FluidSynth is SDL2_mixer's synthesizer (its development files come with SDL2_mixer's); the
# device only quiets its warnings.
pkg_check_modules(FLUIDSYNTH REQUIRED IMPORTED_TARGET fluidsynth)
add_library(qv_mci STATIC src/platform/mci.cpp)
target_include_directories(qv_mci PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(qv_mci PRIVATE PkgConfig::SDL2_MIXER PkgConfig::SDL2 PkgConfig::FLUIDSYNTH)

if(QV_TESTS)
  add_executable(mci_tests tests/platform/mci_test.cpp)
  target_compile_definitions(mci_tests PRIVATE QV_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
  target_link_libraries(mci_tests PRIVATE qv_mci GTest::gtest_main)
  gtest_discover_tests(mci_tests)
endif()

if(QV_TESTS)
  # The real binary with a FIFO in place of its title music: refused at once, never blocked.
  add_test(NAME music_fifo_xvfb
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/music_fifo.sh ${QV_PROGRAM_DIR})
  set_tests_properties(music_fifo_xvfb PROPERTIES TIMEOUT 60 ENVIRONMENT "${QV_LSAN_OPTIONS}")
endif()
