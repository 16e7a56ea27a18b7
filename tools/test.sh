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
# The same tests on the optimised build users run: both builds compute alike.
bash tools/build.sh release-tests
ZELMAR_REAL_TREE="$PWD/build/tree" ctest --test-dir build/release-tests --output-on-failure -j "$(nproc)"
# A few seconds of every fuzz target, so that they keep building and their seeds stay clean.
bash tools/fuzz.sh 3
