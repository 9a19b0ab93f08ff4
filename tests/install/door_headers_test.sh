#!/usr/bin/env bash
# What a door's compiler sees of an installed kit:
#  - a door whose own folders carry the names of the kit's internal headers (the fixture's
#    src/platform/platform.h and src/kit/util/text.h, and an #error file for every other
#    header under include/kovi/internal) builds as C++23, through the CMake package and
#    through kovi.pc, and keeps C++23 (door.cpp asserts it); each build links the entry
#    of the preinit array that holds the BBS's signals from the program's start;
#  - <kovi/kovi.h> alone compiles as C++20 and as C++23, and no kovi header includes a
#    header other than a kovi header or one of the compiler's C++ library (no system
#    header such as signal.h, fcntl.h or unistd.h).
#
#   door_headers_test.sh PREFIX [JOBS]
set -euo pipefail
prefix=$(cd "$1" && pwd)
jobs=${2:-2}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
cxx=${CXX:-c++}
work=$(mktemp -d "${TMPDIR:-/tmp}/kovi-headers-XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

include=$prefix/include
[[ -f $include/kovi/kovi.h ]] || fail "no kovi/kovi.h under $include"

# The door, with an #error file for every name of the kit's internals in its src/.
door=$work/door
cp -r "$source_dir/tests/install/shadow-door" "$door"
while IFS= read -r h; do
  [[ -e $door/src/$h ]] && continue
  mkdir -p "$(dirname "$door/src/$h")"
  printf '#error "the door'"'"'s own src/%s was included in place of the kit'"'"'s"\n' "$h" >"$door/src/$h"
done < <(cd "$include/kovi/internal" && find kit platform -name '*.h')
shadows=$(find "$door/src" -name '*.h' | wc -l)
[[ $shadows -gt 2 ]] || fail "no internal headers found under $include/kovi/internal"

preinit() {
  # The section list is read whole first: grep -q would end the pipe at the first match,
  # and readelf's SIGPIPE would fail the pipeline under pipefail.
  local sections
  sections=$(readelf -S "$1")
  grep -q '\.preinit_array' <<<"$sections" || fail "$2 does not hold the BBS's signals from its start (no preinit entry)"
}

# Through the CMake package.
cmake -S "$door" -B "$work/cmake-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >"$work/cmake.log" 2>&1 ||
  fail "the door's CMake configure failed: $(cat "$work/cmake.log")"
cmake --build "$work/cmake-build" -j "$jobs" -- -v >"$work/build.log" 2>&1 ||
  fail "the door with kit-named folders does not build through the CMake package: $(cat "$work/build.log")"
grep -q -- '-std=c++23' "$work/build.log" || fail "the door's C++23 is not on its compile line: $(cat "$work/build.log")"
preinit "$work/cmake-build/shadow_door" "the door built through the CMake package"

# Through kovi.pc, the door's own folder first on the include path.
pc=$(find "$prefix" -name kovi.pc -path '*/pkgconfig/*' | head -n 1)
[[ -n $pc ]] || fail "kovi.pc is not installed"
read -ra cflags < <(PKG_CONFIG_PATH=$(dirname "$pc") pkg-config --cflags kovi)
read -ra libs < <(PKG_CONFIG_PATH=$(dirname "$pc") pkg-config --libs kovi)
for flag in "${cflags[@]}"; do
  [[ $flag != -std=* ]] || fail "kovi.pc sets the door's standard: $flag"
  [[ $flag != -I* || $(realpath -m "${flag#-I}") == $(realpath -m "$include") ]] ||
    fail "kovi.pc puts ${flag#-I} on the door's include path, not $include alone"
done
"$cxx" -std=c++23 -Wall -Wextra -Werror -I"$door/src" "${cflags[@]}" "$door/door.cpp" -o "$work/pc-door" "${libs[@]}" \
  >"$work/pc.log" 2>&1 || fail "the door with kit-named folders does not build through kovi.pc: $(cat "$work/pc.log")"
preinit "$work/pc-door" "the door built through kovi.pc"

# <kovi/kovi.h> alone, and what its headers include. The compiler's C++ library
# directories are those of its search list with c++ in their path.
mapfile -t cxx_dirs < <("$cxx" -x c++ -E -v /dev/null 2>&1 >/dev/null |
  sed -n '/^#include <\.\.\.> search starts here:/,/^End of search list\./p' | sed -n 's/^ \(.*c++.*\)$/\1/p' |
  while IFS= read -r d; do (cd "$d" && pwd -P); done)
[[ ${#cxx_dirs[@]} -gt 0 ]] || fail "the compiler's C++ library directories were not found"
echo '#include <kovi/kovi.h>' >"$work/kovi.cpp"
for std in c++20 c++23; do
  "$cxx" -std=$std -Wall -Wextra -Wpedantic -Werror -fsyntax-only -H -I"$include" "$work/kovi.cpp" \
    2>"$work/tree-$std.txt" || fail "<kovi/kovi.h> alone does not compile with -std=$std: $(cat "$work/tree-$std.txt")"
  # -H prints each header once per inclusion, its depth in dots: a header's includer is
  # the last header printed one level up.
  strays=$(awk -v kovi="$(cd "$include/kovi" && pwd -P)/" -v dirs="$(printf '%s\n' "${cxx_dirs[@]}")" '
    BEGIN { n = split(dirs, lib, "\n") }
    function allowed(path,   i) {
      if (index(path, kovi) == 1) return 1
      for (i = 1; i <= n; i++) if (index(path, lib[i] "/") == 1) return 1
      return 0
    }
    /^\.+ / {
      depth = index($0, " ") - 1
      path = substr($0, depth + 2)
      cmd = "realpath -m \"" path "\""; cmd | getline real; close(cmd)
      at[depth] = real
      parent = depth > 1 ? at[depth - 1] : ""
      if (depth == 1 ? real != kovi "kovi.h" : index(parent, kovi) == 1 && !allowed(real))
        print parent " includes " real
    }' "$work/tree-$std.txt")
  [[ -z $strays ]] || fail "with -std=$std a kovi header includes a header outside the kit and the C++ library:
$strays"
done
echo "a door with $shadows kit-named headers of its own builds on the kit in $prefix; <kovi/kovi.h> includes only kovi and C++ library headers"
