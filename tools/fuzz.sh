#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/*_fuzz.cpp) with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer (float-cast-overflow included) into build/fuzz, and runs each for
# SECONDS seconds from its seed corpus fuzz/corpus/NAME, at most ZELMAR_FUZZ_JOBS (default 6)
# at a time. What a run finds new goes to build/fuzz/corpus/NAME; a crash, a hang (10 s for
# one input), a sanitizer report or memory beyond 1 GB ends the target and leaves its input in
# build/fuzz/findings/NAME. The log of each run is build/fuzz/NAME.log.
#   usage: tools/fuzz.sh SECONDS [NAME...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:?usage: tools/fuzz.sh SECONDS [NAME...]}"
shift
jobs="${ZELMAR_FUZZ_JOBS:-6}"
CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELMAR_FUZZ_BUILD=ON \
  -DBUILD_TESTING=OFF -DZELMAR_BENCH=OFF >/dev/null
cmake --build build/fuzz -j "$jobs"

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in fuzz/*_fuzz.cpp; do names+=("$(basename "$f" _fuzz.cpp)"); done
fi

run_one() {
  local name="$1" seconds="$2"
  mkdir -p "build/fuzz/corpus/$name" "build/fuzz/findings/$name" "fuzz/corpus/$name"
  if "build/fuzz/${name}_fuzz" -max_total_time="$seconds" -rss_limit_mb=1024 -timeout=10 \
       -print_final_stats=1 -artifact_prefix="build/fuzz/findings/$name/" \
       "build/fuzz/corpus/$name" "fuzz/corpus/$name" >"build/fuzz/$name.log" 2>&1; then
    local runs
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "build/fuzz/$name.log" | grep -o '[0-9]*$' || echo "?")
    echo "fuzz $name: ${seconds} s, $runs inputs, nothing found"
  else
    echo "fuzz $name: FOUND SOMETHING, see build/fuzz/$name.log and build/fuzz/findings/$name/" >&2
    return 1
  fi
}
export -f run_one
printf '%s\n' "${names[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} "$seconds"
