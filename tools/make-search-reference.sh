#!/usr/bin/env bash
# Makes tests/search/search_reference.txt, the reference of tests/search/search_reference_test.cpp:
# the files and screens that the program of commit REF writes for the test's cases on the real
# tree. REF defaults to the last commit before the asteroid search was made faster (41ba257,
# which already reads the packed asteroid numbers of the trees built since), so that the
# reference is what the program wrote before; the tests then hold every later program to it.
# The program is built as the tests' own (build/debug): the optimised build rounds a few
# last digits differently, and each build is held to what the same build wrote before.
#   usage: tools/make-search-reference.sh [REF]   (ZELMAR_REAL_TREE, else build/tree)
set -euo pipefail
cd "$(dirname "$0")/.."
ref="${1:-41ba257}"
tree="${ZELMAR_REAL_TREE:-$PWD/build/tree}"
work="$(mktemp -d)"
trap 'git worktree remove --force "$work/src" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
git worktree add --detach "$work/src" "$ref" >/dev/null
cmake -S "$work/src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=OFF -DZELMAR_BENCH=OFF >/dev/null
cmake --build "$work/build" -j 8 --target zelmar3 >/dev/null
[ -x build/debug/zelmar3_tests ] || bash tools/build.sh debug
ZELMAR_REAL_TREE="$tree" ZELMAR_RECORD_REFERENCE=1 ZELMAR_REFERENCE_BINARY="$work/build/zelmar3" \
  build/debug/zelmar3_tests --gtest_filter='SearchReference.*'
echo "written: tests/search/search_reference.txt"
