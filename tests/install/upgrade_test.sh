#!/usr/bin/env bash
# An upgrade from norvel 1.0, the single package that held the door, the viewer and the
# kit, to the three packages of this build, as dpkg does it in a root of its own: a
# stand-in norvel 1.0 (its files at the paths 1.0 installed them) is installed there, then
# the new packages over it, first each of them in the order that meets the old files
# before the new norvel takes them away (kovi-view and libkovi-dev first, with
# --auto-deconfigure, as apt runs dpkg), then in the README's order. Each must install,
# leave each path to the package that now holds it and remove what 1.0 alone had. Nothing
# outside the scratch roots is touched; where dpkg cannot run there (not root and no
# fakeroot), the test says so and passes.
#
#   upgrade_test.sh DEBS_DIR VERSION
set -euo pipefail
debs=$(cd "$1" && pwd)
version=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/kovi-upgrade-XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# dpkg writes files as root: run it as root, or under fakeroot.
as_root=()
if [[ $(id -u) != 0 ]]; then
  if ! command -v fakeroot >/dev/null; then
    echo "skipped: the upgrade needs root or fakeroot to run dpkg"
    exit 0
  fi
  as_root=(fakeroot)
fi
arch=$(dpkg --print-architecture)
deb() { echo "$debs/$1_${version}_$arch.deb"; }
for p in norvel libkovi-dev kovi-view; do [[ -f $(deb "$p") ]] || fail "no package $(deb "$p")"; done
kit_dir=$(dpkg-deb -c "$(deb libkovi-dev)" | sed -n 's|.* \./\(usr/lib/.*\)/libkovi_kit\.a$|\1|p')
[[ -n $kit_dir ]] || fail "libkovi-dev holds no libkovi_kit.a"

# --- the stand-in norvel 1.0 ------------------------------------------------------------
# A few files at each of the paths 1.0 held that the split packages hold now (the door's,
# the viewer's, the kit's), and a page that only 1.0 had: norvel-view.1 uncompressed.
old=$work/norvel-1.0
while IFS= read -r path; do
  mkdir -p "$old/$(dirname "$path")"
  echo "norvel 1.0: $path" >"$old/$path"
done <<EOF
usr/bin/norvel
usr/bin/rafile
usr/bin/norvel-view
usr/share/man/man1/norvel-view.1
usr/share/norvel/make-sample-bbs
usr/share/doc/norvel/copyright
usr/include/kovi/kovi.h
$kit_dir/libkovi_kit.a
$kit_dir/cmake/kovi/kovi-config.cmake
$kit_dir/pkgconfig/kovi.pc
EOF
chmod 755 "$old"/usr/bin/* "$old/usr/share/norvel/make-sample-bbs"
mkdir "$old/DEBIAN"
cat >"$old/DEBIAN/control" <<EOF
Package: norvel
Version: 1.0
Architecture: $arch
Maintainer: norvel maintainers <maintainers@example.org>
Section: comm
Priority: optional
Description: rules door for the Remote Access 2.x BBS
 The single package of norvel 1.0, with the viewer and the door kit.
EOF
"${as_root[@]}" dpkg-deb --root-owner-group --build "$old" "$work/norvel_1.0_$arch.deb" >/dev/null

# --- a scratch root ---------------------------------------------------------------------
# new_root DIR: an empty dpkg database in DIR, which knows the libraries the new packages
# depend on as installed at the versions this machine has (their files are not needed).
new_root() {
  local root=$1 depends name
  mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
  : >"$root/var/lib/dpkg/available"
  : >"$root/var/lib/dpkg/status"
  depends=$(for p in norvel kovi-view libkovi-dev; do dpkg-deb -f "$(deb "$p")" Depends; echo; done)
  while read -r name; do
    dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q 'install ok installed' ||
      fail "the new packages depend on $name, which this machine does not have to stand in"
    dpkg-query -W -f='Package: ${Package}\nStatus: install ok installed\nVersion: ${Version}\nArchitecture: ${Architecture}\nMulti-Arch: ${Multi-Arch}\nMaintainer: ${Maintainer}\nDescription: ${binary:Summary}\n\n' "$name" |
      sed '/^Multi-Arch: $/d' >>"$root/var/lib/dpkg/status"
    # An empty list of its files (named NAME:ARCH for a Multi-Arch: same library).
    if [[ $(dpkg-query -W -f='${Multi-Arch}' "$name") == same ]]; then
      : >"$root/var/lib/dpkg/info/$name:$(dpkg-query -W -f='${Architecture}' "$name").list"
    else
      : >"$root/var/lib/dpkg/info/$name.list"
    fi
  done < <(tr ',|' '\n' <<<"$depends" | sed 's/^ *//; s/[ :(].*//' | grep . | sort -u)
}
# in_root DIR DPKG-ARGUMENT...: dpkg on the scratch root alone, its log there too.
in_root() {
  local root=$1
  shift
  "${as_root[@]}" dpkg --root="$root" --log="$root/dpkg.log" --force-not-root --force-script-chrootless "$@"
}

# upgrade NAME DPKG-OPTIONS PACKAGE...: norvel 1.0 installed in a new root, then the
# packages given, in that order, in one dpkg run.
# old_root NAME: a new root named NAME with norvel 1.0 installed.
old_root() {
  local root=$work/$1
  new_root "$root"
  in_root "$root" -i "$work/norvel_1.0_$arch.deb" >"$root/install-1.0.log" 2>&1 ||
    fail "$1: norvel 1.0 does not install: $(cat "$root/install-1.0.log")"
}
# status ROOT PACKAGE: its Status field there.
status() { in_root "$1" -s "$2" | sed -n 's/^Status: //p'; }

upgrade() {
  local name=$1 options=$2 root=$work/$1 p owner
  shift 2
  old_root "$name"
  local debs_given=()
  for p in "$@"; do debs_given+=("$(deb "$p")"); done
  # shellcheck disable=SC2086 # the options are words
  in_root "$root" $options -i "${debs_given[@]}" >"$root/upgrade.log" 2>&1 ||
    fail "$name: dpkg -i $options $* over norvel 1.0 fails: $(cat "$root/upgrade.log")"
  # Every package at this version and configured.
  for p in norvel kovi-view libkovi-dev; do
    [[ $(status "$root" "$p") == "install ok installed" ]] || fail "$name: $p is $(status "$root" "$p")"
    [[ $(in_root "$root" -s "$p" | sed -n 's/^Version: //p') == "$version" ]] ||
      fail "$name: $p is not at $version"
  done
  # Each path belongs to the package that holds it now, with that package's contents.
  while IFS='|' read -r path package; do
    owner=$(in_root "$root" -S "$path" 2>&1) || fail "$name: no package holds $path: $owner"
    [[ $owner == "$package: $path" ]] || fail "$name: $path belongs to '$owner', not $package"
  done <<EOF
/usr/bin/norvel|norvel
/usr/bin/rafile|norvel
/usr/bin/norvel-view|kovi-view
/usr/include/kovi/kovi.h|libkovi-dev
/$kit_dir/libkovi_kit.a|libkovi-dev
/$kit_dir/pkgconfig/kovi.pc|libkovi-dev
EOF
  [[ $(readlink "$root/usr/bin/norvel-view") == kovi-view ]] || fail "$name: norvel-view is not the link to kovi-view"
  if grep -q '^norvel 1.0' "$root/usr/bin/norvel" "$root/usr/include/kovi/kovi.h"; then
    fail "$name: files of norvel 1.0 are left in place of the new ones"
  fi
  [[ ! -e $root/usr/share/man/man1/norvel-view.1 ]] || fail "$name: norvel 1.0's norvel-view.1 is left"
}

# Each new package over the old files, as apt orders it (apt passes --auto-deconfigure);
# then the README's command, with the kit after it.
upgrade viewer-first --auto-deconfigure kovi-view libkovi-dev norvel
upgrade readme-order "" norvel kovi-view libkovi-dev

# The viewer alone over norvel 1.0 takes norvel-view from it, and leaves that norvel
# deconfigured, for apt or the sysop to upgrade: never a norvel 1.0 that counts as
# installed while its viewer belongs to another package. Without --auto-deconfigure dpkg
# refuses it and changes nothing.
old_root viewer-alone
root=$work/viewer-alone
in_root "$root" -i "$(deb kovi-view)" >"$root/refused.log" 2>&1 &&
  fail "viewer-alone: kovi-view installs over norvel 1.0 and leaves it as it was: $(cat "$root/refused.log")"
[[ $(status "$root" norvel) == "install ok installed" ]] || fail "viewer-alone: a refused kovi-view changed norvel 1.0"
# dpkg says it leaves norvel unconfigured (exit code 1): the viewer itself is installed.
in_root "$root" --auto-deconfigure -i "$(deb kovi-view)" >"$root/upgrade.log" 2>&1 || true
[[ $(status "$root" kovi-view) == "install ok installed" ]] ||
  fail "viewer-alone: kovi-view with --auto-deconfigure: $(cat "$root/upgrade.log")"
[[ $(in_root "$root" -S /usr/bin/norvel-view 2>&1) == "kovi-view: /usr/bin/norvel-view" ]] ||
  fail "viewer-alone: norvel-view does not belong to kovi-view"
[[ $(status "$root" norvel) != "install ok installed" ]] ||
  fail "viewer-alone: norvel 1.0 still counts as installed without its viewer"
echo "norvel 1.0 upgrades to $version in either order; kovi-view alone deconfigures it"
