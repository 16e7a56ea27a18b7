#!/usr/bin/env bash
# Builds the Debian package from a copy of this checkout, checks it (file name, computed library
# dependencies, recommended data packages, lintian without errors, manual pages), unpacks it
# with dpkg-deb -x, moves the copy and its build folder away and then builds a data tree and
# runs a search with the unpacked programs alone: a path of the build machine left in a
# binary would show as a missing file, and is looked for with strings too.
#   usage: tools/package-test.sh [--compare ZELMAR3]
# With --compare, the search is run again by that zelmar3 (the one under test) on the same
# tree: the two files must be the same bytes. Exits 77 when the packaging tools are missing.
set -euo pipefail
checkout="$(cd "$(dirname "$0")/.." && pwd)"
compare=""
while [ $# -gt 0 ]; do
  case "$1" in
    --compare) compare="${2:?--compare needs a program}"; shift 2 ;;
    *) echo "usage: tools/package-test.sh [--compare ZELMAR3]" >&2; exit 2 ;;
  esac
done
for tool in cpack dpkg-deb dpkg-shlibdeps strings ninja; do
  if ! command -v "$tool" >/dev/null; then
    echo "package-test: $tool is not installed (tools/install-deps.sh installs it): skipped"
    exit 77
  fi
done

scratch="$(mktemp -d "${TMPDIR:-/tmp}/zelmar3-package-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "package-test: FAILED: $*" >&2; exit 1; }

# A copy of the checkout without its builds, built as users build it.
mkdir "$scratch/src"
tar -C "$checkout" --exclude=./build --exclude=./.git -cf - . | tar -C "$scratch/src" -xf -
cmake -S "$scratch/src" -B "$scratch/src/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DBUILD_TESTING=OFF -DZELMAR_BENCH=OFF >/dev/null
cmake --build "$scratch/src/build" -j "$(nproc)" >"$scratch/build.log" 2>&1 || { tail -40 "$scratch/build.log"; fail "the build"; }
(cd "$scratch/src/build" && cpack -G DEB >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; fail "cpack"; }

shopt -s nullglob
debs=("$scratch"/src/build/*.deb)
[ ${#debs[@]} -eq 1 ] || fail "cpack made ${#debs[@]} packages: ${debs[*]}"
deb="${debs[0]}"
version="$(dpkg-deb -f "$deb" Version)"
arch="$(dpkg-deb -f "$deb" Architecture)"
[ "$arch" = "$(dpkg --print-architecture)" ] || fail "architecture $arch"
[ "$(basename "$deb")" = "zelmar3_${version}_${arch}.deb" ] || fail "the package is named $(basename "$deb")"
depends="$(dpkg-deb -f "$deb" Depends)"
recommends="$(dpkg-deb -f "$deb" Recommends)"
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"
echo "Depends: $depends"
echo "Recommends: $recommends"
# dpkg-shlibdeps found the libraries the binaries link.
for lib in libc6 libncursesw6 libpng16-16 libsqlite3-0 zlib1g; do
  [[ ", $depends," == *", $lib "* ]] || fail "Depends lacks $lib"
done
# and the library loaded for the calendars, which it cannot see.
[[ ", $depends," == *", libical3,"* || ", $depends," == *", libical3 "* ]] || fail "Depends lacks libical3"
for data in kstars-data stellarium-data marble-data libsdl2-2.0-0 libsixel1; do
  [[ ", $recommends," == *", $data,"* ]] || fail "Recommends lacks $data"
done

if command -v lintian >/dev/null; then
  lintian --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1 || true
  grep -v 'running with root privileges' "$scratch/lintian.log" || true
  if grep -q '^E:' "$scratch/lintian.log"; then fail "lintian reports errors"; fi
  echo "lintian: $(grep -c '^E:' "$scratch/lintian.log") E:, $(grep -c '^W:' "$scratch/lintian.log") W:"
else
  echo "lintian is not installed: the package is not linted"
fi

unpacked="$scratch/unpacked"
dpkg-deb -x "$deb" "$unpacked"
for f in usr/bin/zelmar3 usr/bin/zelmar3-data usr/share/zelmar3/deltat.dat usr/share/zelmar3/observatories.txt \
         usr/share/zelmar3/pluto-periodic-terms.txt usr/share/man/man1/zelmar3.1.gz usr/share/man/man1/zelmar3-data.1.gz \
         usr/share/doc/zelmar3/README.md usr/share/doc/zelmar3/copyright usr/share/doc/zelmar3/changelog.gz; do
  [ -e "$unpacked/$f" ] || fail "the package has no $f"
done

# The build is gone: only the unpacked files are left to run.
mv "$scratch/src" "$scratch/moved"
[ ! -e "$scratch/src" ] || fail "the build folder is still there"
for b in "$unpacked"/usr/bin/*; do
  if strings -a "$b" | grep -n -F -e "$scratch/src" -e "$checkout"; then fail "$b holds a path of the build"; fi
done
echo "strings: no path of the build ($scratch/src) or of the checkout ($checkout) in $(ls "$unpacked/usr/bin" | tr '\n' ' ')"

# Each manual page holds the program's --help and that of every command the --help names.
for prog in zelmar3 zelmar3-data; do
  page="$(zcat "$unpacked/usr/share/man/man1/$prog.1.gz")"
  for command in "" $("$unpacked/usr/bin/$prog" --help | grep -o "$prog [a-z]* --help" | awk '{ print $2 }' | sort -u); do
    # The whole help first: head would close the pipe on a long help, and pipefail fail the test.
    help="$("$unpacked/usr/bin/$prog" $command --help)"
    first="$(sed 's/-/\\-/g' <<<"${help%%$'\n'*}")"
    grep -q -F -- "$first" <<<"$page" || fail "the manual page of $prog lacks the text of $prog $command --help"
  done
  if command -v man >/dev/null; then
    warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$unpacked/usr/share/man/man1/$prog.1.gz" 2>&1 >/dev/null)"
    [ -z "$warnings" ] || fail "groff warns about the manual page of $prog: $warnings"
  fi
done

tree="$scratch/tree"
"$unpacked/usr/bin/zelmar3-data" --root "$tree" >"$scratch/data.log" 2>&1 || { cat "$scratch/data.log"; fail "zelmar3-data"; }
grep -F "copied from $unpacked/usr/share/zelmar3/deltat.dat" "$scratch/data.log" >/dev/null ||
  { cat "$scratch/data.log"; fail "zelmar3-data did not take the packaged tables"; }
echo "zelmar3-data: $(tail -1 "$scratch/data.log")"
search=(search --from 2023-01-01 --to 2023-03-31 --asteroids 1-40 --min-diameter 0 --jobs 2)
"$unpacked/usr/bin/zelmar3" --root "$tree" "${search[@]}" --ext pkg >"$scratch/search.log" 2>&1 ||
  { cat "$scratch/search.log"; fail "zelmar3 search"; }
[ -s "$tree/asteroid/occelmnt.pkg" ] || fail "the search wrote no events"
echo "zelmar3 search: $(tail -1 "$scratch/search.log"), $(stat -c %s "$tree/asteroid/occelmnt.pkg") bytes"
if [ -n "$compare" ]; then
  "$compare" --root "$tree" "${search[@]}" --ext cmp >"$scratch/compare.log" 2>&1 || { cat "$scratch/compare.log"; fail "$compare search"; }
  cmp "$tree/asteroid/occelmnt.pkg" "$tree/asteroid/occelmnt.cmp" || fail "the packaged zelmar3 and $compare differ"
  echo "the same bytes as $compare"
fi
echo "package-test: passed"
