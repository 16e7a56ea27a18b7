#!/usr/bin/env bash
# Installs the Debian packages zelmar3 needs to build, test and make its data tree.
set -euo pipefail
PACKAGES=(
  g++ cmake ninja-build pkg-config git
  libncurses-dev libpng-dev libsqlite3-dev libgtest-dev libgmock-dev libbenchmark-dev
  tmux zlib1g-dev nlohmann-json3-dev parallel
  libsdl2-dev libsixel-dev xvfb xdotool libx11-dev
  kstars-data stellarium-data marble-data libsdl2-gfx-dev
  swetest swe-basic-data proj-bin
  python3 python3-icalendar
  libical-dev tzdata libcli11-dev
  libjs-leaflet chromium
  clang libclang-rt-14-dev
  dpkg-dev lintian man-db
  slurm-wlm munge
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y "${missing[@]}"
