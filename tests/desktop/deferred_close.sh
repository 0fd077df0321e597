#!/usr/bin/env bash
# A close that waits for the address lookup leaves nothing behind on the desktop: against a
# local site that holds the lookup open, Disagree, and Exit while a lesson plays, hide the
# window and take the player off the session bus at once, so that a new start opens a window
# of its own, and a lesson that played stops; the hidden copy ends only when the lookup does.
# Usage: deferred_close.sh <program built against the local site> <folder with Recordings/> <port>
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../support/desktop.sh"
in_virtual_x 1280x1024 "$@"
program=$1 data=$2 port=$3
work=$(mktemp -d)
busPid="" sitePid="" second="" soundPid=""
cleanup() {
  stop_program
  [[ -n $second ]] && kill "$second" 2>/dev/null || true
  [[ -n $soundPid ]] && { kill "$soundPid"; wait "$soundPid"; } 2>/dev/null || true
  [[ -n $sitePid ]] && kill "$sitePid" 2>/dev/null || true
  [[ -n $busPid ]] && kill "$busPid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
: >"$work/program.log"
mkdir "$work/app" && cp "$program" "$work/app/sondrel" && cp -rL "$(dirname "$program")/modules" "$work/app/modules"
ln -s "$data/Recordings" "$work/app/Recordings"

source "$here/../support/local_site.sh"
hold_port "$port"
if (exec 3<>/dev/tcp/127.0.0.1/"$port") 2>/dev/null; then
  fail "port $port is already taken; configure another with -DSONDREL_BLACKBOX_PORT"
fi
# The site: takes every request and never answers, until it is stopped.
hold_site() {
  python3 -c '
import os, socket, sys
s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", int(sys.argv[1]))); s.listen(8); s.settimeout(1)
held, script = [], os.getppid()
# It goes with the script, also one ended by a time-out: a port left held fails the next runs.
while os.getppid() == script:
    try:
        held.append(s.accept()[0])
    except socket.timeout:
        pass' "$port" &
  sitePid=$!
  for _ in $(seq 300); do (exec 3<>/dev/tcp/127.0.0.1/"$port") 2>/dev/null && return 0; sleep 0.1; done
  fail "the local site did not start"
}
release_site() { kill "$sitePid"; wait "$sitePid" 2>/dev/null || true; sitePid=""; }
visible_windows() { xdotool search --onlyvisible --name '^Sondrel$' 2>/dev/null | wc -l; }
no_window() { [[ $(visible_windows) == 0 ]]; }
no_player() { [[ -z $(playerctl -l 2>/dev/null) ]]; }

session_bus
# A sound server of the test's own with a silent output: a lesson that plays is a stream there.
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime" PULSE_SERVER="unix:$work/runtime/sound"
pulseaudio -n --daemonize=no --exit-idle-time=-1 -L module-null-sink \
  -L "module-native-protocol-unix socket=$work/runtime/sound" >"$work/sound.log" 2>&1 & soundPid=$!
for _ in $(seq 300); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl info >/dev/null 2>&1 || fail "the sound server did not start"
streams() { pactl list short sink-inputs | wc -l; }

# way: how the close is asked for
for way in disagree exit-while-playing; do
  hold_site
  (cd / && exec "$work/app/sondrel") >>"$work/program.log" 2>&1 &
  pid=$!
  win=$(wait_window) || { cat "$work/program.log"; fail "$way: the window did not appear"; }
  sleep 1
  window_origin "$win"
  for _ in $(seq 300); do [[ $(playerctl -l 2>/dev/null) == sondrel ]] && break; sleep 0.1; done
  [[ $(playerctl -l 2>/dev/null) == sondrel ]] || fail "$way: the desktop does not show the player"
  if [[ $way == disagree ]]; then
    click_at 355 461 # Disagree
  else
    click_at 485 461 1 # Agree
    within_seconds 60 conditions_gone 1 || fail "$way: the conditions screen stayed after Agree"
    click_at 300 99    # the first lesson
    playerctl -p sondrel play
    for _ in $(seq 600); do [[ $(playerctl -p sondrel status 2>/dev/null) == Playing ]] && break; sleep 0.1; done
    [[ $(playerctl -p sondrel status) == Playing ]] || fail "$way: the lesson did not start"
    for _ in $(seq 300); do [[ $(streams) == 1 ]] && break; sleep 0.1; done
    [[ $(streams) == 1 ]] || fail "$way: the lesson is not heard"
    click_at 750 581 # Exit
  fi
  within_seconds 30 no_window || fail "$way: the window stayed on screen"
  within_seconds 30 no_player || fail "$way: the hidden program still shows a player"
  kill -0 "$pid" 2>/dev/null || fail "$way: the program ended before the lookup did"
  for _ in $(seq 300); do [[ $(streams) == 0 ]] && break; sleep 0.1; done
  [[ $(streams) == 0 ]] || fail "$way: the lesson goes on playing from the hidden program"

  status=0
  (cd / && exec timeout 20 "$work/app/sondrel") >>"$work/program.log" 2>&1 & second=$!
  wait_window >/dev/null || fail "$way: a new start during the wait showed no window"
  kill -0 "$second" 2>/dev/null || fail "$way: the new start ended"
  kill "$second"; wait "$second" 2>/dev/null || true; second=""

  release_site
  for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  ! kill -0 "$pid" 2>/dev/null || fail "$way: the hidden program did not end with the lookup"
  wait "$pid" 2>/dev/null || status=$?
  pid=""
  echo "$way: window hidden, silent, player gone from the bus, a new start shows a window; ended with the lookup"
done
