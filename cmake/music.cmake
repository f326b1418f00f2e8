# The music device: the command-string interpreter over SDL2_mixer, with its tests.
# FluidSynth is SDL2_mixer's synthesizer (its development files come with SDL2_mixer's); the
# device only quiets its warnings. The OpenMP runtime it loads samples with is told to use one
# thread.
pkg_check_modules(FLUIDSYNTH REQUIRED IMPORTED_TARGET fluidsynth)
add_library(qv_mci STATIC src/platform/mci.cpp)
target_include_directories(qv_mci PUBLIC ${PROJECT_SOURCE_DIR}/src)
find_package(OpenMP REQUIRED COMPONENTS CXX)
target_link_libraries(qv_mci PRIVATE qv_files PkgConfig::SDL2_MIXER PkgConfig::SDL2 PkgConfig::FLUIDSYNTH
  OpenMP::OpenMP_CXX)

if(QV_TESTS)
  add_executable(mci_tests tests/platform/mci_test.cpp)
  target_compile_definitions(mci_tests PRIVATE QV_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
  target_link_libraries(mci_tests PRIVATE qv_mci GTest::gtest_main)
  gtest_discover_tests(mci_tests)
endif()

