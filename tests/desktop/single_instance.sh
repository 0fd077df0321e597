#!/usr/bin/env bash
# One copy at a time: on a private session bus a second start raises the first copy's window
# (here restored from the taskbar), with its poster viewer when that is open, which completes
# the second start's startup notification, and ends with status 0; a first copy that does not
# answer makes the second say so, complete its own startup notification and fail; the
# desktop's Quit closes the first copy; with no session bus both run.
# Usage: single_instance.sh <program> <startup message listener> <folder with Panel Graphics/>
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../support/desktop.sh"
in_virtual_x 1280x1024 "$@"
program=$1 listener=$2 data=$3
work=$(mktemp -d)
busPid="" wmPid="" second="" listenerPid=""
cleanup() {
  [[ -n ${pid:-} ]] && kill -CONT "$pid" 2>/dev/null || true
  stop_program
  [[ -n $listenerPid ]] && kill "$listenerPid" 2>/dev/null || true
  [[ -n $second ]] && kill "$second" 2>/dev/null || true
  [[ -n $wmPid ]] && kill "$wmPid" 2>/dev/null || true
  [[ -n $busPid ]] && kill "$busPid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
: >"$work/program.log"
# The program with its posters beside it; the course is not needed to be one copy.
mkdir "$work/app" && cp "$program" "$work/app/sondrel"
ln -s "$data/Panel Graphics" "$work/app/Panel Graphics"

# Minimising and raising need a window manager.
start_window_manager

map_state() { xwininfo -id "$1" | awk '/Map State:/ {print $3}'; }

# ---- on a session bus ----
session_bus
start_agreed "$work/app/sondrel"
first=$win
xdotool windowminimize --sync "$first"
[[ $(map_state "$first") != IsViewable ]] || fail "the window did not minimise"
# As a launcher starts it: with a startup notification, which the first copy completes.
"$listener" >"$work/startup.log" & listenerPid=$!
for _ in $(seq 300); do grep -q listening "$work/startup.log" && break; sleep 0.1; done
start=$(date +%s%N)
status=0
(cd / && DESKTOP_STARTUP_ID=sondrel-test-1_TIME0 timeout 20 "$work/app/sondrel") >>"$work/program.log" 2>&1 || status=$?
elapsed=$((($(date +%s%N) - start) / 1000000))
[[ $status == 0 ]] || fail "the second start ended with status $status"
kill -0 "$pid" 2>/dev/null || fail "the first copy is gone"
for _ in $(seq 300); do [[ $(map_state "$first") == IsViewable ]] && break; sleep 0.1; done
[[ $(map_state "$first") == IsViewable ]] || fail "the first copy's window was not raised"
first_active() { [[ $(xdotool getactivewindow 2>/dev/null) == "$first" ]]; }
within_seconds 30 first_active || fail "the raised window did not get the focus"
[[ $(xdotool search --onlyvisible --name '^Sondrel$' | wc -l) == 1 ]] || fail "a second window appeared"
for _ in $(seq 300); do grep -q 'remove: ID=' "$work/startup.log" && break; sleep 0.1; done
grep -qx 'remove: ID="sondrel-test-1_TIME0"' "$work/startup.log" ||
  { cat "$work/startup.log"; fail "the second start's startup notification was left open"; }
kill "$listenerPid"; listenerPid=""
echo "second start: status 0 after ${elapsed} ms, first window raised, startup notification completed"

# With the poster viewer open, both come back, the viewer on top with the focus.
click_at 524 40 # the overhead panel's poster
viewer=$(wait_window "Cockpit Panel Poster Viewer") || fail "the poster viewer did not open"
xdotool windowminimize --sync "$viewer"
xdotool windowminimize --sync "$first"
status=0
(cd / && timeout 20 "$work/app/sondrel") >>"$work/program.log" 2>&1 || status=$?
[[ $status == 0 ]] || fail "the second start with the viewer open ended with status $status"
for _ in $(seq 600); do
  [[ $(map_state "$first") == IsViewable && $(map_state "$viewer") == IsViewable ]] && break
  sleep 0.1
done
[[ $(map_state "$first") == IsViewable ]] || fail "with the viewer open the main window was not raised"
[[ $(map_state "$viewer") == IsViewable ]] || fail "the open poster viewer was not raised"
for _ in $(seq 600); do [[ $(xdotool getactivewindow) == "$viewer" ]] && break; sleep 0.1; done
[[ $(xdotool getactivewindow) == "$viewer" ]] || fail "the raised viewer did not get the focus"
xdotool key --window "$viewer" Escape
for _ in $(seq 600); do [[ $(map_state "$viewer") != IsViewable ]] && break; sleep 0.1; done
echo "second start with the viewer open: both raised, the viewer on top"

# A first copy that does not answer: the second says so and fails, and completes its own
# startup notification itself.
"$listener" >"$work/startup.log" & listenerPid=$!
for _ in $(seq 600); do grep -q listening "$work/startup.log" && break; sleep 0.1; done
kill -STOP "$pid"
status=0
(cd / && DESKTOP_STARTUP_ID=sondrel-test-2_TIME0 timeout 20 "$work/app/sondrel") >"$work/second.log" 2>&1 || status=$?
kill -CONT "$pid"
[[ $status != 0 && $status != 124 ]] || fail "with the first copy stopped the second start ended with status $status"
grep -q 'did not answer' "$work/second.log" || { cat "$work/second.log"; fail "the second start did not say why it ended"; }
for _ in $(seq 600); do grep -q 'remove: ID=' "$work/startup.log" && break; sleep 0.1; done
grep -qx 'remove: ID="sondrel-test-2_TIME0"' "$work/startup.log" ||
  { cat "$work/startup.log"; fail "the failed second start left its startup notification open"; }
kill "$listenerPid"; listenerPid=""
echo "first copy stopped: the second start ended with status $status: $(grep 'did not answer' "$work/second.log"); startup notification completed"
# The desktop's controls see the program; their Quit is a close request, and the program ends.
[[ $(playerctl -l) == sondrel ]] || fail "playerctl does not list the program"
dbus-send --session --print-reply --dest=org.mpris.MediaPlayer2.sondrel /org/mpris/MediaPlayer2 \
  org.mpris.MediaPlayer2.Quit >/dev/null || fail "Quit was not answered"
for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
! kill -0 "$pid" 2>/dev/null || fail "the program did not end on Quit"
wait "$pid" 2>/dev/null || true
pid=""
kill "$busPid"; busPid=""

# ---- with no session bus ----
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"
start_agreed "$work/app/sondrel"
(cd / && exec "$work/app/sondrel") >>"$work/program.log" 2>&1 & second=$!
for _ in $(seq 300); do [[ $(xdotool search --onlyvisible --name '^Sondrel$' | wc -l) -ge 2 ]] && break; sleep 0.1; done
[[ $(xdotool search --onlyvisible --name '^Sondrel$' | wc -l) -ge 2 ]] || fail "without a bus the second copy did not open"
kill -0 "$pid" 2>/dev/null && kill -0 "$second" 2>/dev/null || fail "without a bus a copy ended"
if grep -qiE 'dbus|d-bus' "$work/program.log"; then cat "$work/program.log"; fail "without a bus the program spoke of it"; fi
echo "no bus: both copies run"
