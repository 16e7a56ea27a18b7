#!/usr/bin/env bash
# Installs what is missing, builds, makes the data tree when it is absent and starts zelmar3.
# Arguments are passed to zelmar3 (for example --root DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/build.sh release
root_args=()
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  if [ "${args[$i]}" = "--root" ] && [ $((i + 1)) -lt ${#args[@]} ]; then
    root_args=(--root "${args[$((i + 1))]}")
  fi
done
./build/release/zelmar3-data "${root_args[@]}" --if-absent
exec ./build/release/zelmar3 "$@"
