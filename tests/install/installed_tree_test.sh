#!/usr/bin/env bash
# Installs a build into an empty prefix, stripped as a package is, and checks what a sysop
# gets: the three programs (which run from there), the man pages (compressed; man renders
# each without a warning), the sample door files, and the sample BBS script, which makes a BBS
# with the installed rafile that the installed door then runs on. And what a door author
# gets: the kit's libraries, its public headers, each of which compiles alone with the
# flags of kovi.pc, the kit's own headers they need, and the CMake package.
#
#   installed_tree_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
prefix=$(mktemp -d "${TMPDIR:-/tmp}/norvel-install-XXXXXX")
trap 'rm -rf "$prefix"' EXIT
chmod 755 "$prefix"  # man may read the pages as another user

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$prefix" --strip >/dev/null
# The kit's libraries are in Debian's multiarch folder where the system has one.
multiarch=$(sed -n 's/^ *set(CMAKE_LIBRARY_ARCHITECTURE "\(.*\)")$/\1/p' "$build"/CMakeFiles/*/CMakeCXXCompiler.cmake | head -n 1)
lib=lib${multiarch:+/$multiarch}
# The pages are compressed where the build found gzip.
gz=$(grep -q '^KOVI_GZIP:FILEPATH=/' "$build/CMakeCache.txt" && echo .gz || true)

expected=(
  bin/norvel bin/kovi-view bin/rafile
  share/man/man1/norvel.1$gz share/man/man1/kovi-view.1$gz share/man/man1/rafile.1$gz
  share/norvel/make-sample-bbs
  share/norvel/door/norvel.cfg share/norvel/door/NORVEL.TXT share/norvel/door/norvel.ans
  share/norvel/door/ask1.ans share/norvel/door/ask2.ans
  share/doc/norvel/copyright share/doc/norvel/README.md share/doc/norvel/changelog$gz
  share/doc/norvel/bbs-setup.md
  share/doc/kovi-view/copyright share/doc/kovi-view/changelog$gz
  share/lintian/overrides/norvel share/lintian/overrides/kovi-view
  "$lib"/libkovi_kit.a "$lib"/libkovi_platform.a "$lib"/libkovi_platform_sim.a
  "$lib"/pkgconfig/kovi.pc
  "$lib"/libkovi_testing.a "$lib"/pkgconfig/kovi-testing.pc
  "$lib"/cmake/kovi/kovi-config.cmake "$lib"/cmake/kovi/kovi-config-version.cmake
  "$lib"/cmake/kovi/kovi-targets.cmake
  share/man/man7/kovi.7$gz
  share/doc/libkovi-dev/copyright share/doc/libkovi-dev/door-authors.md share/doc/libkovi-dev/changelog$gz
)
# The example doors, as the tree has them.
while IFS= read -r f; do expected+=("share/doc/libkovi-dev/examples/$f"); done < <(
  cd "$source_dir/examples" && find . -type f | sed 's|^\./||')
public_headers=(colours files hooks input keys kovi output program session stop supervise testing
                text format box hot_key_menu lightbar menu_item line_editor)
for h in "${public_headers[@]}"; do expected+=("include/kovi/$h.h"); done
# The kit's own headers, as the source tree has them.
while IFS= read -r h; do expected+=("include/kovi/internal/$h"); done < <(
  cd "$source_dir" && find kit platform -name '*.h' -not -path 'kit/include/*')
for f in "${expected[@]}"; do
  [[ -f $prefix/$f ]] || fail "$f is not installed"
done
wrappers=()
while IFS= read -r w; do wrappers+=("share/norvel/wrappers/$w"); done < <(ls "$source_dir/sample/wrappers")
expected+=("${wrappers[@]}")
for p in norvel kovi-view rafile share/norvel/make-sample-bbs "${wrappers[@]}"; do
  [[ $p == */* ]] || p=bin/$p
  [[ -x $prefix/$p ]] || fail "$p is not executable"
done
# The targets file of each build type sits beside the package's own files.
unexpected=$(cd "$prefix" && find . -type f | sed 's|^\./||' | grep -v "^$lib/cmake/kovi/kovi-targets-[a-z]*\\.cmake$" |
  sort | comm -23 - <(printf '%s\n' "${expected[@]}" | sort))
[[ -z $unexpected ]] || fail "installed but not expected: $unexpected"

# The viewer's former name and page are links to it.
[[ $(readlink "$prefix/bin/norvel-view") == kovi-view ]] || fail "bin/norvel-view is not a link to kovi-view"
[[ $(readlink "$prefix/share/man/man1/norvel-view.1$gz") == "kovi-view.1$gz" ]] ||
  fail "share/man/man1/norvel-view.1$gz is not a link to kovi-view.1$gz"
out=$("$prefix/bin/norvel-view" --version)
[[ ${out%%$'\n'*} == "kovi-view $version" ]] || fail "norvel-view does not run kovi-view"

for p in norvel kovi-view rafile; do
  out=$("$prefix/bin/$p" --version)
  # The version line, then LICENSE's copyright line.
  [[ $out == "$p $version"$'\n'"$(grep -m1 '^Copyright ' "$(dirname "$0")/../../LICENSE")" ]] ||
    fail "$p --version printed '$out'"
  if command -v readelf >/dev/null && grep -q '\.debug_info' <<<"$(readelf -S "$prefix/bin/$p")"; then
    fail "$p is installed with its debug information"
  fi
done

if command -v man >/dev/null; then
  for page in man1/norvel.1$gz man1/kovi-view.1$gz man1/rafile.1$gz man7/kovi.7$gz; do
    warnings=$(MANWIDTH=80 man --warnings -l "$prefix/share/man/$page" 2>&1 >/dev/null)
    [[ -z $warnings ]] || fail "man warns about $page: $warnings"
  done
fi

# Each public header on its own, with nothing but the flags kovi.pc gives and the
# standard a door chooses (kovi.pc names none: C++20 or later); and, where the
# build has no sanitizers (whose run-time libraries a door would have to link as well), a
# door's main linked against the installed libraries.
if command -v pkg-config >/dev/null; then
  export PKG_CONFIG_PATH=$prefix/$lib/pkgconfig
  [[ $(pkg-config --modversion kovi) == "$version" ]] || fail "kovi.pc has version $(pkg-config --modversion kovi)"
  read -ra cflags < <(pkg-config --cflags kovi)
  cflags=(-std=c++20 "${cflags[@]}")
  read -ra libs < <(pkg-config --libs kovi)
  for h in "${public_headers[@]}"; do
    echo "#include <kovi/$h.h>" | c++ -x c++ -fsyntax-only -Wall -Wextra -Werror "${cflags[@]}" - ||
      fail "kovi/$h.h does not compile alone"
  done
  if ! grep -q '^KOVI_SANITIZE:BOOL=ON' "$build/CMakeCache.txt"; then
    printf '%s\n' '#include <kovi/kovi.h>' 'void Door() { kovi::OpenSession(); }' \
      'int main(int argc, char** argv) { return kovi::RunDoorProgram(argc, argv, Door, "door"); }' >"$prefix/door.cpp"
    c++ "${cflags[@]}" "$prefix/door.cpp" -o "$prefix/door" "${libs[@]}" || fail "a door does not link with kovi.pc"
    # A door's test on the testing kit, built with kovi-testing.pc alone, runs a session.
    read -ra test_cflags < <(pkg-config --cflags kovi-testing)
    read -ra test_libs < <(pkg-config --libs kovi-testing)
    printf '%s\n' '#include <kovi/kovi.h>' '#include <kovi/testing.h>' \
      'void Door() { kovi::OpenSession(); kovi::DoorWriteLine("Hi " + kovi::Caller().name); }' \
      'int main() { kovi::testing::Session s(kovi::testing::Source::DorInfo, {.name = "Ann Smith"});' \
      '  return s.Run(Door) == 0 && s.CallerText().find("Hi Ann Smith") != std::string::npos ? 0 : 1; }' \
      >"$prefix/door_test.cpp"
    c++ -std=c++20 "${test_cflags[@]}" "$prefix/door_test.cpp" -o "$prefix/door_test" "${test_libs[@]}" ||
      fail "a door's test does not link with kovi-testing.pc"
    "$prefix/door_test" || fail "a door's test built with kovi-testing.pc does not run a session"
  fi
fi

# The sample BBS from the installed script and rafile (found on PATH), with a remote
# caller on the door's standard input; that line is closed at once, so the door ends
# with carrier lost, writing EXITINFO.BBS back.
bbs=$prefix/bbs
PATH="$prefix/bin:$PATH" SAMPLE_BAUD=38400 "$prefix/share/norvel/make-sample-bbs" rafile "$bbs" >/dev/null
door=$bbs/DOORS/NORVEL
mkdir -p "$door"
cp "$prefix"/share/norvel/door/* "$door/"
ln -s "$prefix/bin/norvel" "$door/norvel"
code=0
(cd "$bbs/RA" && KOVI_DRIVE_C="$bbs" RA='C:\RA' KOVI_LINE=stdio KOVI_CONSOLE=none \
  timeout 60 "$door/norvel" </dev/null >/dev/null 2>"$prefix/door.err") || code=$?
[[ $code -eq 0 ]] || fail "the installed door ended with $code: $(cat "$prefix/door.err")"
grep -q 'Carrier lost\.' "$bbs/RA/RA.LOG" || fail "the door did not run on the sample BBS: $(cat "$prefix/door.err")"
[[ $(stat -c %s "$bbs/RA/EXITINFO.BBS") -eq 2363 ]] || fail "EXITINFO.BBS was not written back whole"
echo "installed tree in $prefix is complete"
