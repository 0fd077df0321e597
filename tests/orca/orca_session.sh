#!/usr/bin/env bash
# A whole study session by ear: the desktop's screen reader (Orca) runs on a virtual X server
# with a window manager and the accessibility bus, with its speech going to its debug log
# instead of a synthesiser, and the program is driven by real key presses only. Along the way
# the reader must say what a blind student needs to hear: the conditions, Agree, the area
# listed and how many lessons it has, "Playing", "Paused", a seek, the speed, mute, the volume, the place on the progress
# line as a time (and not at every step), the status line on request, a poster's zoom and the
# piracy popup opening and closing, the keys, the update box, a link and Exit. Each status change
# is said once, not with every tick.
# Usage: orca_session.sh <program> <bin-folder> <site-folder> <port> <artefact-folder>
set -euo pipefail
program=$1 bin=$2 site=$3 port=$4 artefacts=$5

if [[ -z "${ORCA_INNER:-}" ]]; then
  if ! command -v orca >/dev/null; then
    echo "SKIP: Orca is not installed (tools/install-deps.sh installs it)"; exit 77
  fi
  rm -rf "$artefacts"; mkdir -p "$artefacts"
  work=$(mktemp -d)
  trap 'kill $(cat "$work/nginx.pid" 2>/dev/null) 2>/dev/null || true; rm -rf "$work"' EXIT
  source "$(dirname "$0")/../support/local_site.sh"
  start_local_site "$site" "$port"
  lay_out_program "$program" "$bin"
  mkdir -p "$work/run" "$work/home" "$work/fakebin"
  chmod 700 "$work/run"
  # The desktop's link handler, as the program finds it: it only writes down what it was given.
  printf '#!/bin/sh\necho "$1" >>"%s/opened.log"\n' "$work" >"$work/fakebin/xdg-open"
  chmod +x "$work/fakebin/xdg-open"
  # A session bus, a runtime folder and a home of its own: Orca keeps its settings there.
  status=0
  ORCA_INNER=1 ORCA_WORK=$work XDG_RUNTIME_DIR=$work/run HOME=$work/home PATH="$work/fakebin:$PATH" \
    XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share \
    dbus-run-session -- bash "$(dirname "$0")/../support/virtual_x.sh" 1280x1024x24 bash "$0" "$@" || status=$?
  cp "$work/orca.log" "$work/program.log" "$artefacts/" 2>/dev/null || true
  grep -a "SPEECH OUTPUT" "$work/orca.log" >"$artefacts/speech.txt" 2>/dev/null || true
  exit $status
fi

# ---- inside the virtual X server ----
work=$ORCA_WORK
log=$work/orca.log
unset QT_QPA_PLATFORM BROWSER DEFAULT_BROWSER XDG_CURRENT_DESKTOP QT_SCALE_FACTOR
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
pid="" reader=""
# A process already gone is no failure: this also runs after a skip whose Orca ended.
finish() { [[ -z $pid ]] || kill "$pid" 2>/dev/null || true; [[ -z $reader ]] || kill "$reader" 2>/dev/null || true; }
trap finish EXIT
fail() {
  # Another Orca of this user started meanwhile ends this one (its --replace): not the program's fault.
  if ! kill -0 "$reader" 2>/dev/null; then echo "SKIP: Orca was ended during the session (another Orca started?)"; exit 77; fi
  echo "FAIL: $*"; echo "--- what Orca said since the last step:"; spoken_since | tail -n 15
  exit 1
}
shot() { import -window root "$artefacts/$1.png"; }
# What Orca said, one utterance a line (an utterance may span lines in the log; they are joined).
spoken() {
  awk '/SPEECH OUTPUT: /{ if (s) print s; s = $0; sub(/.*SPEECH OUTPUT: ./, "", s); open = 1; next }
       open && /^[0-9][0-9]:[0-9][0-9]:/ { print s; s = ""; open = 0; next }
       open { s = s " " $0 } END { if (s) print s }' "$log" |
    sed -E "s/.\{'established': (False|True)\}\$//; s/' \{'established'.*//; s/' \{\}//"
}
mark=0
step() { mark=$(spoken | wc -l); }
spoken_since() { spoken | tail -n +$((mark + 1)); }
# Waits up to 60 s (a loaded machine) for Orca to say something matching an extended regular
# expression.
heard() {
  local what=$1 pattern=$2
  for _ in $(seq 300); do
    spoken_since | grep -Eq -- "$pattern" && return 0
    sleep 0.2
  done
  fail "Orca did not say $what (/$pattern/)"
}
key() { xdotool key --delay 150 "$@"; }

openbox >/dev/null 2>&1 &
sleep 1
# Orca as installed, with its debug file written a line at a time (it is block-buffered
# otherwise, and a quiet moment would keep the last words from the log). Not with --replace,
# which would end every other Orca of this user: where one runs already, this one says so and
# the test is skipped.
/usr/bin/python3 - -d speech -d braille --debug-file="$log" >"$work/orca.out" 2>&1 <<'RUN' &
import builtins, runpy, sys
_open = builtins.open
def _line_buffered(file, mode="r", *args, **kwargs):
    if file == sys.argv[-1].split("=", 1)[1] and "w" in mode:
        return _open(file, mode, 1)
    return _open(file, mode, *args, **kwargs)
builtins.open = _line_buffered
sys.argv[0] = "orca"
runpy.run_path("/usr/bin/orca", run_name="__main__")
RUN
reader=$!
for _ in $(seq 600); do
  grep -q "ORCA: ATSPI registry initialized" "$log" 2>/dev/null && break
  kill -0 "$reader" 2>/dev/null || { echo "SKIP: Orca cannot start here: $(tail -n 3 "$work/orca.out")"; exit 77; }
  sleep 0.1
done
sleep 2
kill -0 "$reader" 2>/dev/null || { echo "SKIP: Orca cannot start here: $(tail -n 3 "$work/orca.out")"; exit 77; }

area="Aft Overhead Panel"
mapfile -t lessons < <(ls "$work/app/Recordings/$area" | sed 's/\.mp3$//' | sort -V)

step
(cd / && exec "$work/app/sondrel") >"$work/program.log" 2>&1 &
pid=$!

# At start: the window, then the conditions themselves.
heard "the window's name" "^Sondrel frame"
heard "the conditions text" "Conditions of use dialog CONDITIONS OF USE"
shot conditions

# Agree is announced when Tab reaches it; Return on it agrees and the list is said.
step
key Tab
heard "Agree when it has the focus" "^Agree push button"
step
key Return
heard "the list after Agree" "^Recordings"

# An area: from the list past the volume into the area buttons, along them to AFT Overhead, then
# back into its lessons.
step
key Tab Tab Down
heard "the area button" "AFT Overhead push button"
step
key space
heard "the area listed" "^notification AFT Overhead: ${#lessons[@]} lessons"
step
key shift+Tab shift+Tab
heard "the list, on the way back to it" "^Recordings"

# Play the first lesson: the status change is told once, as it has settled.
key Down
sleep 0.5
step
key Return
heard "that the lesson plays" "^notification Status: Playing ${lessons[0]}"
shot playing
# The clock's ticks are not news: nothing more for three seconds.
step
sleep 3
spoken_since | grep -q "^notification Status:" && fail "the status is said again with every tick"

# Pause and resume with K, seek, speed, mute, the volume: each is said once.
step
key k
heard "the pause" "^notification Status: Paused ${lessons[0]}"
step
key k
heard "the resume" "^notification Status: Playing ${lessons[0]}"
step
key ctrl+Right
heard "the seek" "^notification Status: Playing .* 0:1[0-9] /"
step
key bracketright
heard "the speed" "^notification Status: Playing .*1\\.1 ×"
step
key m
heard "mute" "^notification Status: .*· muted"
step
key m
heard "unmute" "^notification Status: Playing"
spoken_since | grep -q "muted" && fail "unmute still says muted"
step
key XF86AudioRaiseVolume
heard "the volume" "^notification Volume [0-9]+"

# The progress line: the place as a time, and then quiet while the lesson plays on.
step
key Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab
heard "the place on the progress line" "^Position [0-9]+:[0-9][0-9] of [0-9]+:[0-9][0-9] slider"
sleep 2
if spoken_since | grep -Eq "^[0-9]{4,}$"; then fail "the progress line speaks raw milliseconds"; fi
(($(spoken_since | grep -c "Position") == 1)) || fail "the progress line is said more than once while it plays"

# The status line on request (the reader's key, twice: the title, then the status bar).
step
key Insert+KP_Enter Insert+KP_Enter
heard "the status bar on request" "Status: (Playing|Paused).*status ?bar"

# A poster: open it, zoom in, hear the zoom, close it.
step
key shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
heard "the poster button" "Center Console Panel Poster push button"
step
key Return
heard "the poster viewer" "Cockpit Panel Poster Viewer"
sleep 1
step
key plus
heard "the new zoom" "^notification Zoom: 1\\.[1-9]"
shot poster-zoomed
step
key Escape
heard "the main window again" "Sondrel frame|Center Console Panel Poster"
# Another poster opens at 1.0; the caption keeps the zoom it showed last, the reader hears the
# true one.
step
key shift+Tab
heard "the next poster button" "Main Instrument Panel Poster push button"
step
key Return
heard "the true zoom of the next poster" "Cockpit Panel Poster Viewer - Zoom: 1\.0 frame"
sleep 1
step
key Escape
heard "the main window again" "Sondrel frame|Main Instrument Panel Poster"
key Tab

# The piracy popup: opened from its button, told with its mail link; Escape closes it, told too.
step
key Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab
heard "the piracy button" "Report Piracy push button"
step
key Return
heard "the popup" "^notification .*Return opens the mail link"
shot popup
step
key Escape
heard "the popup closing" "^notification Popup closed"

# The keys: F1 shows them, any key closes them.
step
key F1
heard "the keys" "Keys"
key Escape

# Check Updates: the answer's box is read out; Return closes it.
step
key shift+Tab
heard "Check Updates" "Check Updates push button"
step
key Return
heard "the update box" "Your version is up-to-date!"
step
key Return

# A link: Tarnvale Home, pressed, goes to the desktop's link handler.
step
key shift+Tab shift+Tab
heard "the home link" "Tarnvale Home push button"
key Return
opened() { grep -q "^http" "$work/opened.log" 2>/dev/null; }
for _ in $(seq 300); do opened && break; sleep 0.2; done
opened || fail "Return on Tarnvale Home opened nothing"

# Exit, by Tab past Support, Check Updates and Report Piracy: Return on it ends the program.
step
key Tab Tab Tab Tab
heard "Exit" "Exit push button"
key Return
for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
! kill -0 "$pid" 2>/dev/null || fail "Return on Exit did not end the program"
pid=""

echo "Orca session passed; what Orca said is in $artefacts/speech.txt"
