#!/usr/bin/env bash
# The program in a Wayland session (weston's headless compositor), natively with Qt's Wayland
# platform and through XWayland: its window comes up and paints its first frame, the desktop's
# media controls see it, a second start hands its activation token to the first and ends with
# status 0, and the desktop's Quit ends it. Skipped where weston (or, for the
# native run, Qt's Wayland platform) is missing. A headless compositor has no seat, so what
# needs a pointer or a keyboard (the drag, the viewer, the keys) is left to the X11 tests.
# Usage: wayland.sh <program built with the site at a closed loopback port> <folder with Recordings/>
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../support/desktop.sh"
command -v weston >/dev/null || { echo "SKIP: weston is not installed (Debian package weston)"; exit 0; }
begin_test
program_folder "$1" "$2" Recordings
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime" QT_LOGGING_RULES="sondrel.*.debug=true"
unset DISPLAY WAYLAND_DISPLAY
private_bus

qt_wayland=$(find /usr/lib -path '*qt6/plugins/platforms/libqwayland-generic.so' -print -quit 2>/dev/null || true)
# platform | what the program is started with
ways=("xcb|through XWayland")
if [[ -n $qt_wayland ]]; then
  ways+=("wayland|natively")
else
  echo "SKIP natively: Qt's Wayland platform is not installed (Debian package qt6-wayland)"
fi

for row in "${ways[@]}"; do
  IFS='|' read -r platform how <<<"$row"
  : >"$work/program.log"
  weston --backend=headless-backend.so --socket=sondrel-test --width=1280 --height=1024 --use-pixman \
    --idle-time=0 --debug $([[ $platform == xcb ]] && echo --xwayland) >"$work/weston.log" 2>&1 &
  westonPid=$!
  keep_pid $westonPid
  within_seconds 60 test -S "$XDG_RUNTIME_DIR/sondrel-test" || true
  [[ -S $XDG_RUNTIME_DIR/sondrel-test ]] || { cat "$work/weston.log"; fail "$how: weston did not start"; }
  if [[ $platform == xcb ]]; then
    display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log")
    [[ -n $display ]] || { cat "$work/weston.log"; fail "$how: weston started no XWayland"; }
    launch=(env DISPLAY="$display" QT_QPA_PLATFORM=xcb)
  else
    launch=(env WAYLAND_DISPLAY=sondrel-test QT_QPA_PLATFORM=wayland)
  fi
  (cd / && exec "${launch[@]}" "$work/app/sondrel") >>"$work/program.log" 2>&1 &
  pid=$!
  said() { grep -q "$1" "$work/program.log"; }
  within_seconds 60 said 'first frame on screen' || { cat "$work/program.log"; fail "$how: the window never put a frame on screen"; }
  said "on the $platform platform" || { cat "$work/program.log"; fail "$how: not on the $platform platform"; }

  (cd "$work" && WAYLAND_DISPLAY=sondrel-test weston-screenshooter >/dev/null 2>&1 && mv "$work"/wayland-screenshot-*.png "$work/shot.png") || true
  [[ -f $work/shot.png ]] && cp "$work/shot.png" "${DESKTOP_TEST_ARTEFACTS:-$work}/wayland-$platform.png" 2>/dev/null || true
  sees_player() { [[ $(playerctl -l 2>/dev/null) == sondrel ]]; }
  within_seconds 60 sees_player || true
  [[ $(playerctl -l 2>/dev/null) == sondrel ]] || fail "$how: the desktop does not see the player"
  [[ $(playerctl -p sondrel status) == Stopped ]] || fail "$how: the player is $(playerctl -p sondrel status)"

  status=0
  (cd / && XDG_ACTIVATION_TOKEN=sondrel-token-1 DESKTOP_STARTUP_ID= timeout 20 "${launch[@]}" "$work/app/sondrel") \
    >"$work/second.log" 2>&1 || status=$?
  [[ $status == 0 ]] || { cat "$work/second.log"; fail "$how: the second start ended with status $status"; }
  within_seconds 60 said 'startup notification "sondrel-token-1"' || true
  said 'startup notification "sondrel-token-1"' ||
    { cat "$work/program.log"; fail "$how: the first copy was not handed the activation token"; }

  dbus-send --session --print-reply --dest=org.mpris.MediaPlayer2.sondrel /org/mpris/MediaPlayer2 \
    org.mpris.MediaPlayer2.Quit >/dev/null || fail "$how: Quit was not answered"
  gone() { ! kill -0 "$pid" 2>/dev/null; }
  within_seconds 60 gone || true
  ! kill -0 "$pid" 2>/dev/null || fail "$how: the program did not end on Quit"
  wait "$pid" || { cat "$work/program.log"; fail "$how: the program ended with a failure"; }
  pid=""
  kill "$westonPid"; wait "$westonPid" 2>/dev/null || true; westonPid=""
  echo "$how: the window painted, the desktop saw the player, a second start handed over its token, Quit ended it"
done
