#!/usr/bin/env bash
# Builds the game with its tests and runs them all.
set -euo pipefail
cd "$(dirname "$0")"
. cmake/deps.sh
qv_install_deps googletest libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev \
  xvfb xauth xdotool x11-utils imagemagick locales python3
qv_build -DQV_TESTS=ON -DQV_BENCH=ON
cd build
ctest --output-on-failure -j "$(nproc)"
