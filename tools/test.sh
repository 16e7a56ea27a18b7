#!/usr/bin/env bash
# Installs what is missing, builds the program and its tests, makes a data tree for the
# tests that run on real data, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/build.sh release
# The real-data tests read a tree built by the release builder from the installed packages.
./build/release/zelmar3-data --root build/tree
bash tools/build.sh debug
ZELMAR_REAL_TREE="$PWD/build/tree" ctest --test-dir build/debug --output-on-failure -j "$(nproc)"
