#!/usr/bin/env bash
# Installs the build into a temporary prefix and builds the Debian packages from it (the program,
# and the course with the posters in a package for every architecture that the program depends
# on), then checks them as a user meets them: the files in their freedesktop places, the launcher
# entry and the metadata valid, the packages' fields, their contents apart, both clean under
# lintian, and the program started from another folder finding its course; again after the
# installed tree has been moved elsewhere.
# Usage: install_and_package.sh <build-folder> <the program built with the site at a closed loopback port>
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../support/desktop.sh"
in_virtual_x 1280x1024 "$@"
build=$1 twin=$2
work=$(mktemp -d)
trap 'stop_program; rm -rf "$work"' EXIT
# No session bus: the copies run side by side and meet no other.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"
: >"$work/program.log"

check_tree() { # <prefix> <label>
  local prefix=$1 label=$2
  for f in bin/sondrel share/applications/sondrel.desktop share/metainfo/example.tarnvale.sondrel.metainfo.xml \
           share/icons/hicolor/16x16/apps/sondrel.png share/icons/hicolor/512x512/apps/sondrel.png \
           "share/sondrel/Recordings/Misc" "share/sondrel/Panel Graphics/Overhead.jpg"; do
    [[ -e "$prefix/$f" ]] || fail "$label: $f is missing"
  done
  for size in 16 22 24 32 48 64 128 256 512; do
    [[ $(identify -format '%wx%h' "$prefix/share/icons/hicolor/${size}x${size}/apps/sondrel.png") == "${size}x${size}" ]] ||
      fail "$label: the ${size} px icon has the wrong size"
  done
  desktop-file-validate "$prefix/share/applications/sondrel.desktop" || fail "$label: the launcher entry is not valid"
  [[ -z $(desktop-file-validate "$prefix/share/applications/sondrel.desktop") ]] || fail "$label: the launcher entry has remarks"
  appstreamcli validate --no-net "$prefix/share/metainfo/example.tarnvale.sondrel.metainfo.xml" ||
    fail "$label: the AppStream metadata is not valid"
  ! grep -q '@SONDREL' "$prefix/share/metainfo/example.tarnvale.sondrel.metainfo.xml" || fail "$label: metadata not configured"
  # The display the metadata asks for: the 840 x 620 window fits these screens, not the last.
  local screen fits
  for screen in 1366x768:yes 1280x720:yes 1024x768:yes 1920x1080:yes 800x600:no; do
    fits=$(python3 - "$prefix/share/metainfo/example.tarnvale.sondrel.metainfo.xml" "${screen%:*}" <<'PY'
import sys, xml.etree.ElementTree as ET
w, h = map(int, sys.argv[2].split("x"))
side = {"shortest": min(w, h), "longest": max(w, h)}
ok = all(side[e.get("side", "shortest")] >= int(e.text)
         for e in ET.parse(sys.argv[1]).getroot().iter("display_length") if e.get("compare") == "ge")
print("yes" if ok else "no")
PY
    )
    [[ $fits == "${screen#*:}" ]] || fail "$label: the metadata says a ${screen%:*} screen fits: $fits"
  done
}

runs_from_anywhere() { # <prefix> <label>
  local prefix=$1 label=$2
  # The program as built, but with the maker's site at a closed loopback port.
  cp "$twin" "$prefix/bin/sondrel"
  start_agreed "$prefix/bin/sondrel"
  import -window "$win" "$work/shot.png"
  stop_program
  cp "$work/shot.png" "${DESKTOP_TEST_ARTEFACTS:-$work}/shot-${label// /-}.png" 2>/dev/null || true
  list_has_titles "$work/shot.png" || fail "$label: the program started from / did not find its course"
}

# ---- cmake --install ----
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
check_tree "$prefix" "installed tree"
runs_from_anywhere "$prefix" "installed tree"
mv "$prefix" "$work/moved"
runs_from_anywhere "$work/moved" "moved tree"
echo "installed tree: ok"

# ---- the Debian packages: the program, and the course with the posters for every architecture ----
(cd "$build" && cpack -G DEB -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/sondrel_*.deb)
data=$(ls "$work"/package/sondrel-data_*_all.deb) || fail "there is no architecture-independent data package"
depends=$(dpkg-deb -f "$deb" Depends)
for dep in libqt6core6 libqt6widgets6 libgstreamer1.0-0 libqt6dbus6 libturbojpeg0 gstreamer1.0-plugins-good \
           fonts-dejavu-core fonts-liberation2; do
  [[ $depends == *"$dep"* ]] || fail "the package does not depend on $dep: $depends"
done
# package | field | what it must hold (a regular expression over the field's items)
fields=(
  "$deb|Architecture|^$(dpkg --print-architecture)$"
  "$deb|Depends|^libcurl4 \(>= 7\.85\)$"
  "$deb|Depends|^sondrel-data \(= $(dpkg-deb -f "$deb" Version)\)$"
  "$deb|Recommends|^xdg-utils$"
  "$deb|Recommends|^gstreamer1\.0-alsa$"
  "$data|Architecture|^all$"
  "$data|Package|^sondrel-data$"
)
for row in "${fields[@]}"; do
  IFS='|' read -r package field pattern <<<"$row"
  value=$(dpkg-deb -f "$package" "$field")
  tr ',' '\n' <<<"$value" | sed 's/^ *//' | grep -qE "$pattern" ||
    fail "$(basename "$package"): $field does not hold $pattern: $value"
done
# The course and the posters are in the data package only, and it holds nothing else.
! dpkg-deb -c "$deb" | grep -q 'usr/share/sondrel/' || fail "the program's package holds course files"
others=$(dpkg-deb -c "$data" | awk '{print $6}' | grep -vE '^\./usr/(share/?|share/sondrel/.*|share/doc/?|share/doc/sondrel-data/.*)?$' || true)
[[ -z $others ]] || fail "the data package holds more than the course and the posters: $others"
[[ $(dpkg-deb -c "$data" | grep -c 'usr/share/sondrel/Recordings/.*\.mp3$') -gt 0 ]] || fail "the data package holds no lessons"
# lintian: no errors and no warnings (its remarks of lower levels are kept, see the notes).
report=$(lintian --tag-display-limit 0 "$deb" "$data" 2>&1 | grep -v 'running with root privileges' || true)
echo "$report"
! grep -qE '^[EW]: ' <<<"$report" || fail "lintian reports errors or warnings"
mkdir "$work/unpacked"
dpkg-deb -x "$deb" "$work/unpacked"
dpkg-deb -x "$data" "$work/unpacked"
check_tree "$work/unpacked/usr" "package"
for package in sondrel sondrel-data; do
  [[ -f "$work/unpacked/usr/share/doc/$package/copyright" ]] || fail "$package has no copyright file"
done
file "$work/unpacked/usr/bin/sondrel" | grep -q 'stripped' && ! file "$work/unpacked/usr/bin/sondrel" | grep -q 'not stripped' ||
  fail "the packaged program is not stripped"
! ldd "$work/unpacked/usr/bin/sondrel" | grep -q 'not found' || fail "the packaged program misses libraries"
# Built with Debian's hardening: stack protector, fortified C library calls, bound at start.
symbols=$(readelf --dyn-syms -W "$work/unpacked/usr/bin/sondrel")
grep -q '__stack_chk_fail' <<<"$symbols" || fail "the packaged program has no stack protector"
grep -qE '__[a-z]+_chk@' <<<"$symbols" || fail "the packaged program calls no fortified functions"
readelf -d "$work/unpacked/usr/bin/sondrel" | grep -q 'BIND_NOW' || fail "the packaged program is not bound at start"
runs_from_anywhere "$work/unpacked/usr" "package"
echo "packages: ok"
