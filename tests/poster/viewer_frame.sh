#!/usr/bin/env bash
# Under a window manager that frames windows (openbox), the poster viewer's frame, title bar
# included, is centred over the main window on every showing: the first (when the frame is not
# known yet), again after Escape, and after the main window was moved.
# Usage: viewer_frame.sh <program> <folder with Panel Graphics/> <folder for the screenshots>
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../support/desktop.sh"
in_virtual_x 1600x1200 "$@"
program=$1 data=$(cd "$2" && pwd) artefacts=$3
mkdir -p "$artefacts"
work=$(mktemp -d)
wmPid="" busPid=""
cleanup() {
  [[ -s $work/program.log ]] && sed "s/^/program: /" "$work/program.log" | tail -n 20
  stop_program
  [[ -n $wmPid ]] && kill "$wmPid" 2>/dev/null || true
  [[ -n $busPid ]] && kill "$busPid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
: >"$work/program.log"
mkdir "$work/app" && cp "$program" "$work/app/sondrel"
ln -s "$data/Panel Graphics" "$work/app/Panel Graphics"
# A session bus of its own: this copy meets no other running copy.
session_bus
start_window_manager

# x y width height of a window's client area, and of its frame (the client grown by the
# window manager's frame extents).
client_of() { xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
  /^ *Width:/{w=$2} /^ *Height:/{h=$2} END{print x, y, w, h}'; }
frame_of() {
  local x y w h l=0 r=0 t=0 b=0 extents
  read -r x y w h <<<"$(client_of "$1")"
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ,)
  [[ -n $extents ]] && read -r l r t b <<<"$extents"
  echo $((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))
}
# Twice the centre of a rectangle (whole numbers for odd sizes).
centre2() { read -r x y w h <<<"$1"; echo $((2 * x + w)) $((2 * y + h)); }

(cd / && exec "$work/app/sondrel") >>"$work/program.log" 2>&1 &
pid=$!
win=$(wait_window) || fail "the main window did not appear"
# The window manager has framed it: the frame is what the viewer is centred over.
framed() { [[ $(xprop -id "$win" _NET_FRAME_EXTENTS 2>/dev/null) == *=* ]]; }
within_seconds 60 framed || fail "the window manager did not frame the main window"
window_origin "$win"
click_at 485 461 1 # Agree
within_seconds 60 conditions_gone 1 || fail "the conditions screen stayed after Agree"
show_and_check() {
  local label=$1 viewer="" main viewerFrame
  window_origin "$win"
  click_at 524 40 0.2 # Overhead Panel Poster
  viewer=$(wait_window 'Cockpit Panel Poster Viewer') || fail "$label: the viewer did not appear"
  main=$(centre2 "$(frame_of "$win")")
  read -r mx my <<<"$main"
  centred() {
    viewerFrame=$(frame_of "$viewer")
    read -r vx vy <<<"$(centre2 "$viewerFrame")"
    ((vx - mx <= 2 && mx - vx <= 2 && vy - my <= 2 && my - vy <= 2))
  }
  viewerFramed() { [[ $(xprop -id "$viewer" _NET_FRAME_EXTENTS 2>/dev/null) == *=* ]]; }
  within_seconds 60 viewerFramed || fail "$label: the viewer has no frame to centre"
  within_seconds 60 centred ||
    fail "$label: the viewer's frame ($viewerFrame) is not centred over the main window ($(frame_of "$win"))"
  echo "$label: viewer frame $viewerFrame centred over the main window $(frame_of "$win")"
  import -window root "$artefacts/$label.png"
  viewerActive() { [[ $(xdotool getactivewindow 2>/dev/null) == "$viewer" ]]; }
  within_seconds 60 viewerActive || fail "$label: the viewer did not get the focus"
  xdotool key Escape
  viewerGone() { ! xdotool search --onlyvisible --name 'Cockpit Panel Poster Viewer' >/dev/null 2>&1; }
  within_seconds 60 viewerGone || fail "$label: Escape did not close the viewer"
}
show_and_check first
show_and_check again
# The program hears of the move before the click that opens the viewer: X delivers both in order.
xdotool windowmove --sync "$win" 120 90
show_and_check moved
