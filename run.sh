#!/usr/bin/env bash
# Builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")"
. cmake/deps.sh
qv_install_deps
qv_build -DQV_TESTS=OFF -DQV_BENCH=OFF
exec ./build/quorvale "$@"
