#!/usr/bin/env bash
# Configures and builds one build type into build/<type>: release (for users), release-tests
# (the same with the tests) or debug (AddressSanitizer and UndefinedBehaviorSanitizer, for the
# tests).
set -euo pipefail
cd "$(dirname "$0")/.."
type="${1:-release}"
case "$type" in
  release) cmake_type=Release; extra=(-DBUILD_TESTING=OFF) ;;
  # The tests built as users' program is: what they check is what users run.
  release-tests) cmake_type=Release; extra=(-DZELMAR_BENCH=OFF) ;;
  debug) cmake_type=Debug; extra=(-DZELMAR_BENCH=OFF) ;;
  *) echo "usage: tools/build.sh release|release-tests|debug" >&2; exit 2 ;;
esac
cmake -S . -B "build/$type" -G Ninja -DCMAKE_BUILD_TYPE="$cmake_type" "${extra[@]}" >/dev/null
cmake --build "build/$type" -j "$(nproc)"
