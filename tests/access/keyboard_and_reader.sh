#!/usr/bin/env bash
# The whole program without a mouse, on a virtual X server with a window manager and the
# accessibility bus, against the maker's site served on the loopback address: once by real key
# presses only, once by a screen reader's actions only (AT-SPI through pyatspi). Each run
# agrees, lists an area, ticks two lessons, plays them, pauses, stops, opens a poster and zooms
# it, closes it, checks for updates, opens the home page and exits, and must reach the states
# a mouse user reaches: the same status lines, the same opened link, the same zoom.
# Usage: keyboard_and_reader.sh <program> <bin-folder> <site-folder> <port> <artefact-folder>
set -euo pipefail
program=$1 bin=$2 site=$3 port=$4 artefacts=$5
here=$(cd "$(dirname "$0")" && pwd)

if [[ -z "${ACCESS_INNER:-}" ]]; then
  # The maker's site, and the program with its data beside it, as it is delivered.
  source "$(dirname "$0")/../support/local_site.sh"
  begin_site_run "$artefacts" "$site" "$port" "$program" "$bin"
  mkdir -p "$work/fakebin" "$work/run"
  # The desktop's link handler, as the program finds it: it only writes down what it was given.
  cat >"$work/fakebin/xdg-open" <<'OPEN'
#!/bin/sh
echo "$1" >>"$ACCESS_OPENED"
OPEN
  chmod +x "$work/fakebin/xdg-open"
  chmod 700 "$work/run"

  # A session bus of its own (the accessibility bus is found through it) and a runtime folder
  # of its own (where that bus puts its socket), so no other run shares them.
  ACCESS_INNER=1 ACCESS_WORK=$work XDG_RUNTIME_DIR=$work/run PATH="$work/fakebin:$PATH" \
    ACCESS_OPENED=$work/opened.log \
    dbus-run-session -- bash "$(dirname "$0")/../support/virtual_x.sh" 1280x1024x24 bash "$0" "$@"
  status=$?
  cp "$work/access.log" "$artefacts/" 2>/dev/null || true
  exit $status
fi

# ---- inside the virtual X server ----
work=$ACCESS_WORK
source "$here/../support/desktop.sh"
unset QT_QPA_PLATFORM BROWSER DEFAULT_BROWSER XDG_CURRENT_DESKTOP
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
reader() { /usr/bin/python3 "$here/reader.py" "$@"; }
fail() { echo "FAIL ($run): $*"; [[ -n "${pid:-}" ]] && kill "$pid" 2>/dev/null; exit 1; }
shot() { import -window root "$artefacts/$run-$1.png"; }
key() { xdotool key --delay 80 "$@"; sleep 0.3; }
# Waits up to 60 s for a command's output to match an extended regular expression.
expect() {
  local what=$1 pattern=$2 out=""; shift 2
  for _ in $(seq 300); do
    out=$("$@" 2>&1 || true)
    grep -Eq -- "$pattern" <<<"$out" && return 0
    sleep 0.2
  done
  fail "$what: got '$out'"
}
expect_not() {
  local what=$1 pattern=$2 out=""; shift 2
  for _ in $(seq 300); do
    out=$("$@" 2>&1 || true)
    grep -Eq -- "$pattern" <<<"$out" || return 0
    sleep 0.2
  done
  fail "$what: still '$out'"
}

run=setup
start_window_manager

area="Aft Overhead Panel"
mapfile -t lessons < <(ls "$work/app/Recordings/$area" | sed 's/\.mp3$//' | sort -V)

for run in keys reader; do
  : >"$work/opened.log"
  (cd / && exec "$work/app/sondrel") >"$artefacts/$run-program.log" 2>&1 &
  pid=$!
  win=$(wait_window) || fail "the window did not appear"
  reader wait-app || fail "the program is not on the accessibility bus"
  eval "$(xdotool getwindowgeometry --shell "$win")"
  # The pointer rests over the window's title art, where it touches nothing.
  xdotool mousemove $((X + 200)) $((Y + 40))
  sleep 1
  shot conditions

  # Agree.
  if [[ $run == keys ]]; then key Return; else reader press Agree; fi
  expect "the face does not show" "^AFT Overhead$" reader buttons
  expect_not "the conditions screen stays up" "^Agree$" reader buttons

  # The AFT Overhead area: from the list past the volume into the areas, then the next one.
  if [[ $run == keys ]]; then key Tab Tab Right space
  else reader press "AFT Overhead"; fi
  expect "the area is not listed" "^0 ${lessons[0]}$" reader items
  shot area

  # Tick the first two lessons.
  if [[ $run == keys ]]; then key shift+Tab shift+Tab Down space Down space
  else reader toggle 0; reader toggle 1; fi
  expect "the first lesson is not ticked" "^1 ${lessons[0]}$" reader items
  expect "the second lesson is not ticked" "^1 ${lessons[1]}$" reader items

  # Play the run: the first ticked lesson plays and is unticked.
  if [[ $run == keys ]]; then key Tab Tab Tab Tab Tab Tab Tab Tab Return; else reader press Play; fi
  expect "the run does not play" "^Status: Playing ${lessons[0]}" reader status
  expect "the playing lesson stays ticked" "^0 ${lessons[0]}$" reader items
  shot playing

  # Pause, then stop.
  if [[ $run == keys ]]; then key Tab Return; else reader press Pause; fi
  expect "pause does not pause" "^Status: Paused ${lessons[0]}" reader status
  if [[ $run == keys ]]; then key Tab Return; else reader press Stop; fi
  expect "stop does not stop" "^Status: Stopped$" reader status

  # A poster: open it, zoom in, close it.
  if [[ $run == keys ]]; then key shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab; shot to-poster; key Return
  else reader press "Center Console Panel Poster"; fi
  # The caption tells the zoom once it has changed; the poster opens at 1.0.
  expect "the poster viewer does not open" "^Cockpit Panel Poster Viewer" reader caption
  zoom() { reader caption | sed -n 's/^Cockpit Panel Poster Viewer - Zoom: //p'; }
  before=$(zoom); before=${before:-1.0}
  viewer=$(xdotool search --onlyvisible --name '^Cockpit Panel Poster Viewer' | head -n1)
  shot poster
  if [[ $run == keys ]]; then
    xdotool mousemove $((X + 200)) $((Y + 40))
    key plus
  else
    reader press "Zoom in" "Cockpit Panel Poster Viewer"
  fi
  for _ in $(seq 300); do
    after=$(zoom)
    awk -v a="$after" -v b="$before" 'BEGIN { exit !(a > b) }' && break
    sleep 0.2
  done
  awk -v a="$after" -v b="$before" 'BEGIN { exit !(a > b) }' || fail "the poster does not zoom: $before -> $after"
  shot zoomed
  # The viewer has no control of its own that closes it: Escape does, for both runs.
  xdotool windowactivate --sync "$viewer" 2>/dev/null || true
  key Escape
  expect_not "the poster viewer does not close" "Poster Viewer" reader caption

  # Back in the main window: check for updates (Exit, then back to Check Updates).
  xdotool windowactivate --sync "$win" 2>/dev/null || true
  if [[ $run == keys ]]; then
    # From the poster zone that opened the viewer, on through the face (the progress line
    # included) to Check Updates.
    key Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Return
  else
    reader press "Check Updates"
  fi
  expect "no message box after the update check" ":" reader dialog
  reader dialog >"$artefacts/$run-update-box.txt"
  shot update-box
  if [[ $run == keys ]]; then key Return; else reader press-dialog; fi
  expect_not "the message box stays" ":" reader dialog

  # The home page, then Exit.
  if [[ $run == keys ]]; then key shift+Tab shift+Tab Return; else reader press "Tarnvale Home"; fi
  for _ in $(seq 300); do [[ -s $work/opened.log ]] && break; sleep 0.2; done
  grep -qx "http://127.0.0.1:$port/.*\|http://127.0.0.1:$port" "$work/opened.log" ||
    fail "the home page was not opened: '$(cat "$work/opened.log")'"
  if [[ $run == keys ]]; then key Tab Tab Tab Tab Return; else reader press Exit; fi
  for _ in $(seq 600); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then fail "Exit does not end the program"; fi
  wait "$pid" || true
  pid=""
  echo "$run: passed"
done
echo "keyboard and screen-reader runs passed; screenshots in $artefacts"
