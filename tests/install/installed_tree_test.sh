#!/usr/bin/env bash
# Installs a build into an empty prefix, stripped as a package is, and checks what a sysop
# gets: the three programs (which run from there), the man pages (which man renders
# without a warning), the sample door files, and the sample BBS script, which makes a BBS
# with the installed rafile that the installed door then runs on.
#
#   installed_tree_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
prefix=$(mktemp -d "${TMPDIR:-/tmp}/norvel-install-XXXXXX")
trap 'rm -rf "$prefix"' EXIT
chmod 755 "$prefix"  # man may read the pages as another user

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$prefix" --strip >/dev/null

expected=(
  bin/norvel bin/norvel-view bin/rafile
  share/man/man1/norvel.1 share/man/man1/norvel-view.1 share/man/man1/rafile.1
  share/norvel/make-sample-bbs
  share/norvel/door/norvel.cfg share/norvel/door/NORVEL.TXT share/norvel/door/norvel.ans
  share/norvel/door/ask1.ans share/norvel/door/ask2.ans
  share/doc/norvel/copyright share/doc/norvel/README.md
)
for f in "${expected[@]}"; do
  [[ -f $prefix/$f ]] || fail "$f is not installed"
done
for p in norvel norvel-view rafile share/norvel/make-sample-bbs; do
  [[ $p == */* ]] || p=bin/$p
  [[ -x $prefix/$p ]] || fail "$p is not executable"
done
unexpected=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort | comm -23 - <(printf '%s\n' "${expected[@]}" | sort))
[[ -z $unexpected ]] || fail "installed but not expected: $unexpected"

for p in norvel norvel-view rafile; do
  out=$("$prefix/bin/$p" --version)
  [[ $out == "$p $version" ]] || fail "$p --version printed '$out'"
  if command -v readelf >/dev/null && readelf -S "$prefix/bin/$p" | grep -q '\.debug_info'; then
    fail "$p is installed with its debug information"
  fi
done

if command -v man >/dev/null; then
  for page in norvel norvel-view rafile; do
    warnings=$(MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/$page.1" 2>&1 >/dev/null)
    [[ -z $warnings ]] || fail "man warns about $page.1: $warnings"
  done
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
