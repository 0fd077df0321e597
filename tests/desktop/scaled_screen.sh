#!/usr/bin/env bash
# On a screen scaled to 200 % the window is 1680 x 1240 device pixels, its art is the picture
# painted at 2x (not the 1x one enlarged), its hot zones answer at their logical places, and
# the poster viewer draws the poster at device resolution (zoomed out: a 2x screen shows
# poster detail the 1x one cannot).
# Usage: scaled_screen.sh <program> <bin-folder> <art-folder> [artefact-folder]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../support/desktop.sh"
in_virtual_x 2400x1800 "$@"
program=$1 bin=$2 art=$3 artefacts=${4:-}
work=$(mktemp -d)
trap 'stop_program; rm -rf "$work"' EXIT
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"
: >"$work/program.log"
mkdir "$work/app" && cp "$program" "$work/app/sondrel"
ln -s "$bin/Recordings" "$work/app/Recordings"
ln -s "$bin/Panel Graphics" "$work/app/Panel Graphics"

crop() { convert "$1" -crop "$4x$5+$2+$3" +repage "$6"; }
shot() { import -window "$win" "$work/$1.png"; }
# Whether a rectangle x y w h differs between two screenshots.
differs() {
  crop "$work/$1.png" "$2" "$3" "$4" "$5" "$work/d1.png"
  crop "$work/$6.png" "$2" "$3" "$4" "$5" "$work/d2.png"
  [[ $(psnr "$work/d1.png" "$work/d2.png") != inf ]]
}
# At each scale: the main face, the face after a category switch, and the Overhead poster.
for s in 1 2; do
  start_agreed "$work/app/sondrel" "$s"
  within_seconds 30 settled "$win" "$work/face$s.png" || fail "the face at ${s}x did not settle"
  click_at $(((31 + 75) * s)) $(((146 + 27) * s)) 1 # AFT Overhead, at its logical place
  within_seconds 30 shot_differs "aft$s" "face$s" $((201 * s)) $((90 * s)) $((300 * s)) $((18 * s)) ||
    fail "the AFT Overhead zone did not answer at ${s}x"
  click_at $(((469 + 55) * s)) $(((20 + 20) * s)) 0.5 # Overhead Panel Poster
  viewer=$(wait_window "Cockpit Panel Poster Viewer") || fail "the poster viewer did not open at ${s}x"
  for w in "$win" "$viewer"; do
    xprop -id "$w" _NET_WM_ICON | grep -q '^_NET_WM_ICON(CARDINAL) = ' || fail "a window has no icon at ${s}x"
  done
  within_seconds 60 shows_detail "$viewer" 0 $((30 * s)) $((600 * s)) $((570 * s)) ||
    fail "the poster did not appear at ${s}x"
  # Zoomed out, the 2x screen has room for the poster's own detail that 1x must leave out.
  window_origin "$viewer"
  for _ in 1 2 3 4 5 6 7; do click_at $(((573 + 14) * s)) $((12 * s)) 0.4; done # zoom out to 0.3
  within_seconds 30 settled "$viewer" "$work/poster$s.png" || fail "the poster at ${s}x did not settle"
  stop_program
done
# At 1.5x only the face is looked at.
start_agreed "$work/app/sondrel" 1.5
within_seconds 30 settled "$win" "$work/face1.5.png" || fail "the face at 1.5x did not settle"
stop_program
[[ -n $artefacts ]] && mkdir -p "$artefacts" && cp "$work"/*.png "$artefacts/"

[[ $(identify -format '%wx%h' "$work/face2.png") == 1680x1240 ]] ||
  fail "the 2x window is $(identify -format '%wx%h' "$work/face2.png"), not 1680x1240"
[[ $(identify -format '%wx%h' "$work/face1.png") == 840x620 ]] || fail "the 1x window is not 840x620"

# Each scale shows the picture painted for it: the title block, which no widget covers, is
# that picture's own pixels.
for s in 1 1.5 2; do
  name=background@${s}x.png; [[ $s == 1 ]] && name=background.png
  geometry=$(python3 -c "s=$s; print(f'{round(440*s)}x{round(64*s)}+{round(20*s)}+{round(8*s)}')")
  convert "$work/face$s.png" -crop "$geometry" +repage "$work/shown.png"
  convert "$art/$name" -crop "$geometry" +repage "$work/painted.png"
  p=$(psnr "$work/shown.png" "$work/painted.png")
  echo "at ${s}x the title block against $name: PSNR $p dB"
  [[ $p == inf ]] || ! below "$p" 45 || fail "at ${s}x the window does not show $name (PSNR $p dB)"
done
[[ $(identify -format '%wx%h' "$work/face1.5.png") == 1260x930 ]] || fail "the 1.5x window is not 1260x930"

# The category zone answered where it is at 2x: the list shows other titles.
crop "$work/face2.png" 402 180 600 36 "$work/row-before.png"
crop "$work/aft2.png" 402 180 600 36 "$work/row-after.png"
[[ $(psnr "$work/row-before.png" "$work/row-after.png") != inf ]] || fail "the AFT Overhead zone did not answer at 2x"

# A painted region of the 2x picture against the 1x one enlarged: by pixel doubling, by a
# bilinear and by a Lanczos filter. Drawn at 2x it matches none of them closely.
compare_region() { # <label> <shot1> <shot2> <x> <y> <w> <h> (logical)
  local label=$1 one=$2 two=$3 x=$4 y=$5 w=$6 h=$7
  crop "$one" "$x" "$y" "$w" "$h" "$work/r1.png"
  crop "$two" $((2 * x)) $((2 * y)) $((2 * w)) $((2 * h)) "$work/r2.png"
  convert "$work/r1.png" -scale 200% "$work/doubled.png"
  convert "$work/r1.png" -filter Triangle -resize 200% "$work/bilinear.png"
  convert "$work/r1.png" -filter Lanczos -resize 200% "$work/lanczos.png"
  for way in doubled bilinear lanczos; do
    p=$(psnr "$work/r2.png" "$work/$way.png")
    echo "$label: PSNR against the 1x region $way: $p dB"
    below "$p" 35 || fail "$label at 2x is the 1x picture enlarged ($way, PSNR $p dB)"
  done
}
compare_region "title and emblem" "$work/face1.png" "$work/face2.png" 20 8 440 64
compare_region "Misc button" "$work/face1.png" "$work/face2.png" 31 80 150 55
compare_region "transport icons" "$work/face1.png" "$work/face2.png" 447 483 106 32
compare_region "poster at zoom 0.3" "$work/poster1.png" "$work/poster2.png" 0 30 600 570
