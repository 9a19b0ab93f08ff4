#!/usr/bin/env bash
# Makes the Debian packages of a build with cpack and checks them as apt would see them:
# each package's control fields (name, version, architecture, section, the summary and
# description lines, the relations between the three) and its exact file list; no file in
# two packages, and the three together exactly what `cmake --install` installs; the man
# pages compressed, as Debian keeps them (gzip, which the check requires); the Maintainer
# as "Name <address>", each package's changelog, the programs built with Debian's
# hardening flags, and lintian's report (where lintian is installed) free of errors,
# warnings and hardening tags; the Breaks and Replaces that take norvel 1.0's files over,
# and dpkg upgrading a stand-in norvel 1.0 to them (upgrade_test.sh). Then
# unpacks libkovi-dev alone into an empty root and builds and tests every example door it
# installs against it (tools/lib/check-installed-kit; a test that needs the other
# packages' tools is skipped there), unpacks norvel and kovi-view beside it and runs the
# examples' tests again with nothing skipped.
#
#   packages_test.sh BUILD_DIR VERSION [JOBS]
set -euo pipefail
build=$(cd "$1" && pwd)
version=$2
jobs=${3:-2}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/kovi-packages-XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# cpack's DEB generator needs dpkg-deb and file, and dpkg-dev for the dependencies.
"$source_dir/tools/lib/require-packages" --packaging
grep -q '^KOVI_GZIP:FILEPATH=/' "$build/CMakeCache.txt" || fail "the build found no gzip for the man pages"
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/debs" >cpack.log 2>&1) ||
  fail "cpack: $(cat "$work/cpack.log")"
arch=$(dpkg --print-architecture)
multiarch=$(sed -n 's/^ *set(CMAKE_LIBRARY_ARCHITECTURE "\(.*\)")$/\1/p' "$build"/CMakeFiles/*/CMakeCXXCompiler.cmake | head -n 1)
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt" | tr '[:upper:]' '[:lower:]')
deb() { echo "$work/debs/$1_${version}_$arch.deb"; }
for p in norvel libkovi-dev kovi-view; do [[ -f $(deb "$p") ]] || fail "no package $(basename "$(deb "$p")")"; done

# --- control fields ---------------------------------------------------------------------
# The Maintainer is the build's setting, a name and an address as Debian wants it.
maintainer=$(sed -n 's/^KOVI_PACKAGE_MAINTAINER:STRING=//p' "$build/CMakeCache.txt")
[[ $maintainer =~ ^[^\<\>]*[^\<\>\ ]\ \<[^\<\>@\ ]+@[^\<\>@\ ]+\>$ ]] ||
  fail "the Maintainer '$maintainer' is not 'Name <address>'"
# field PACKAGE FIELD EXPECTED
field() {
  local got
  got=$(dpkg-deb -f "$(deb "$1")" "$2")
  [[ $got == "$3" ]] || fail "$1: $2 is '$got', not '$3'"
}
# field_has PACKAGE FIELD PART: the field names PART among its relations.
field_has() {
  grep -q "^$3\( \|$\)" <<<"$(dpkg-deb -f "$(deb "$1")" "$2" | tr ',' '\n' | sed 's/^ *//')" ||
    fail "$1: $2 ($(dpkg-deb -f "$(deb "$1")" "$2")) does not name $3"
}
while IFS='|' read -r package section summary; do
  field "$package" Package "$package"
  field "$package" Version "$version"
  field "$package" Architecture "$arch"
  field "$package" Section "$section"
  description=$(dpkg-deb -f "$(deb "$package")" Description)
  [[ $(head -n 1 <<<"$description") == "$summary" ]] || fail "$package: summary is '$(head -n 1 <<<"$description")'"
  (($(wc -l <<<"$description") > 2)) || fail "$package: no long description"
  long=$(awk 'length > 80' <<<"$description")
  [[ -z $long ]] || fail "$package: description lines over 80 characters: $long"
  field "$package" Maintainer "$maintainer"
done <<'TABLE'
norvel|comm|rules door for the Remote Access 2.x BBS
libkovi-dev|libdevel|door kit for Linux BBSes (development files)
kovi-view|comm|viewer of the local console of a kovi door
TABLE
# The programs' libraries, found by dpkg-shlibdeps or named by hand.
for p in norvel kovi-view; do
  for lib in libc6 libstdc++6; do field_has "$p" Depends "$lib"; done
done
# The door's console on a socket wants the viewer, but the door runs without it.
field_has norvel Recommends kovi-view
field norvel Depends "$(dpkg-deb -f "$(deb norvel)" Depends | grep -v kovi)"
# The kit needs nothing of the other two; a door's session tests may use their tools.
field libkovi-dev Depends ""
field_has libkovi-dev Suggests norvel
field_has libkovi-dev Suggests kovi-view
# norvel 1.0 was one package with the viewer and the kit: the packages that hold their
# files now take them over from it and make it upgrade; the split norvel needs neither.
for p in kovi-view libkovi-dev; do
  field "$p" Breaks "norvel (<< 1.1)"
  field "$p" Replaces "norvel (<< 1.1)"
done
field norvel Breaks ""
field norvel Replaces ""

# --- file lists -------------------------------------------------------------------------
# Every file and link of a package, as "./usr/PATH" or "./usr/PATH -> TARGET".
contents() { dpkg-deb -c "$(deb "$1")" | awk '$1 !~ /^d/ { $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }' | sort; }

expected_norvel() {
  printf '%s\n' ./usr/bin/norvel ./usr/bin/rafile \
    ./usr/share/man/man1/norvel.1.gz ./usr/share/man/man1/rafile.1.gz \
    ./usr/share/norvel/make-sample-bbs \
    ./usr/share/doc/norvel/copyright ./usr/share/doc/norvel/README.md ./usr/share/doc/norvel/changelog.gz ./usr/share/doc/norvel/bbs-setup.md \
    ./usr/share/lintian/overrides/norvel
  (cd "$source_dir/sample/door" && find . -type f | sed 's|^\./|./usr/share/norvel/door/|')
  (cd "$source_dir/sample/wrappers" && find . -type f | sed 's|^\./|./usr/share/norvel/wrappers/|')
}
expected_view() {
  printf '%s\n' ./usr/bin/kovi-view './usr/bin/norvel-view -> kovi-view' \
    ./usr/share/man/man1/kovi-view.1.gz './usr/share/man/man1/norvel-view.1.gz -> kovi-view.1.gz' \
    ./usr/share/doc/kovi-view/copyright ./usr/share/doc/kovi-view/changelog.gz \
    ./usr/share/lintian/overrides/kovi-view
}
expected_kit() {
  local lib=./usr/lib${multiarch:+/$multiarch}
  printf '%s\n' "$lib"/libkovi_kit.a "$lib"/libkovi_platform.a "$lib"/libkovi_platform_sim.a \
    "$lib"/pkgconfig/kovi.pc "$lib"/libkovi_testing.a "$lib"/pkgconfig/kovi-testing.pc \
    "$lib"/cmake/kovi/kovi-config.cmake "$lib"/cmake/kovi/kovi-config-version.cmake \
    "$lib"/cmake/kovi/kovi-targets.cmake "$lib/cmake/kovi/kovi-targets-$build_type.cmake" \
    ./usr/share/man/man7/kovi.7.gz \
    ./usr/share/doc/libkovi-dev/copyright ./usr/share/doc/libkovi-dev/door-authors.md \
    ./usr/share/doc/libkovi-dev/changelog.gz
  (cd "$source_dir/kit/include/kovi" && find . -name '*.h' | sed 's|^\./|./usr/include/kovi/|')
  (cd "$source_dir/examples" && find . -type f | sed 's|^\./|./usr/share/doc/libkovi-dev/examples/|')
}
# compare PACKAGE EXPECTED-LIST [PATTERN]: the package holds exactly the list, and besides
# it only files matching PATTERN (the kit's own headers, whose layout is the kit's).
compare() {
  local package=$1 expected=$2 extra=${3:-^$} missing unexpected
  missing=$(comm -23 <(sort <<<"$expected") <(contents "$package"))
  [[ -z $missing ]] || fail "$package lacks: $missing"
  unexpected=$(comm -13 <(sort <<<"$expected") <(contents "$package") | grep -v -- "$extra" || true)
  [[ -z $unexpected ]] || fail "$package holds what it should not: $unexpected"
}
compare norvel "$(expected_norvel)"
compare kovi-view "$(expected_view)"
compare libkovi-dev "$(expected_kit)" '^\./usr/include/kovi/internal/.*\.h$'
# The kit's own headers: all of them, and nothing under a generic root.
contents libkovi-dev | grep '^\./usr/include/' | grep -v '^\./usr/include/kovi/' &&
  fail "libkovi-dev puts headers outside include/kovi"
# The programs are executable, the sample BBS script too.
for p in norvel:./usr/bin/norvel norvel:./usr/bin/rafile norvel:./usr/share/norvel/make-sample-bbs \
  kovi-view:./usr/bin/kovi-view; do
  listing=$(dpkg-deb -c "$(deb "${p%%:*}")")
  grep -q "^-rwxr-xr-x .* ${p#*:}$" <<<"$listing" || fail "${p#*:} is not executable in ${p%%:*}"
done

# --- as Debian's own packages are -------------------------------------------------------
# Each package's changelog is the tree's, compressed without a name or time (the same bytes
# from every build), its newest entry this version.
head -n 1 "$source_dir/packaging/changelog" | grep -q "^norvel ($version) " ||
  fail "packaging/changelog does not begin with version $version"
for p in norvel libkovi-dev kovi-view; do
  dpkg-deb --fsys-tarfile "$(deb "$p")" | tar -xO "./usr/share/doc/$p/changelog.gz" >"$work/changelog.gz"
  cmp -s <(gzip -dc "$work/changelog.gz") "$source_dir/packaging/changelog" ||
    fail "$p: changelog.gz is not packaging/changelog"
  [[ $(od -An -tx1 -j3 -N5 "$work/changelog.gz" | tr -d ' ') == 0000000000 ]] ||
    fail "$p: changelog.gz keeps a file name or a time"
done

# The programs are built with Debian's hardening flags wherever dpkg-buildflags exists
# for a release build: position-independent, relocations read-only and bound at start,
# the stack protector and the checked (fortified) forms of the C library's calls.
if [[ $build_type == release ]] && command -v dpkg-buildflags >/dev/null; then
  for p in norvel:usr/bin/norvel norvel:usr/bin/rafile kovi-view:usr/bin/kovi-view; do
    program=$work/hardened/${p#*:}
    mkdir -p "$work/hardened"
    dpkg-deb -x "$(deb "${p%%:*}")" "$work/hardened"
    header=$(readelf -hW "$program")
    dynamic=$(readelf -dW "$program")
    segments=$(readelf -lW "$program")
    symbols=$(readelf --dyn-syms -W "$program")
    while IFS='|' read -r what text pattern; do
      grep -Eq -- "$pattern" <<<"${!text}" || fail "${p#*:} is not hardened: no $what"
    done <<'TABLE'
position-independent program|header|Type: +DYN
position-independent program|dynamic|\(FLAGS_1\).* PIE
relocations bound at start (BIND_NOW)|dynamic|\(BIND_NOW\)|\(FLAGS\).*BIND_NOW|\(FLAGS_1\).* NOW
read-only relocations|segments|GNU_RELRO
stack protector|symbols|__stack_chk_fail
fortified calls|symbols|__[a-z_]+_chk(@| )
TABLE
    # The sections that only name the compiler are gone, as Debian strips.
    sections=$(readelf -SW "$program")
    if grep -q ' \.comment ' <<<"$sections"; then fail "${p#*:} keeps its .comment section"; fi
  done
fi

# lintian, where it is installed, finds no error, no warning and nothing about hardening
# (an override in packaging/lintian says where a tag cannot apply, and why).
if command -v lintian >/dev/null; then
  lintian --pedantic -I "$(deb norvel)" "$(deb libkovi-dev)" "$(deb kovi-view)" >"$work/lintian.log" 2>&1 || true
  if grep -v '^running with root privileges is not recommended!$' "$work/lintian.log" |
    grep -E '^[EWX]: |hardening-|^(error|warning)'; then
    fail "lintian: $(cat "$work/lintian.log")"
  fi
  echo "lintian --pedantic: no error, no warning, no hardening tag"
  grep -E '^[A-Z]: ' "$work/lintian.log" || true
else
  echo "lintian not installed: the packages' lintian report not checked"
fi

# No file in two packages, and together exactly what `cmake --install` installs.
all=$(for p in norvel libkovi-dev kovi-view; do contents "$p"; done | sed 's/ -> .*//' | sort)
twice=$(uniq -d <<<"$all")
[[ -z $twice ]] || fail "in two packages: $twice"
DESTDIR=$work/installed cmake --install "$build" --prefix /usr >/dev/null
installed=$(cd "$work/installed" && find . -type f -o -type l | sort)
[[ $all == "$installed" ]] || fail "the packages and cmake --install differ: $(diff <(echo "$all") <(echo "$installed"))"

# --- an upgrade from norvel 1.0 ---------------------------------------------------------
# dpkg installs the three over a stand-in of the single norvel 1.0 in a root of its own.
"$source_dir/tests/install/upgrade_test.sh" "$work/debs" "$version"

# --- the kit's package alone ------------------------------------------------------------
# The examples as the package installs them, each built by itself against the package.
mkdir -p "$work/root"
dpkg-deb -x "$(deb libkovi-dev)" "$work/root"
export KOVI_EXAMPLES=$work/root/usr/share/doc/libkovi-dev/examples
"$source_dir/tools/lib/check-installed-kit" --prefix "$work/root/usr" "$jobs"
# The examples' tests that use the sample BBS and the viewer, with those packages added.
dpkg-deb -x "$(deb norvel)" "$work/root"
dpkg-deb -x "$(deb kovi-view)" "$work/root"
"$source_dir/tools/lib/check-installed-kit" --prefix "$work/root/usr" --rerun "$jobs"
echo "packages in $work/debs are complete"
