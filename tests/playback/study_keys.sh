#!/usr/bin/env bash
# The study controls in the real program on a virtual X server, with real key presses and
# clicks: K pauses and resumes, R repeats (the desktop's loop status follows), L loops a
# passage, F1 shows the keys and any key closes them, a click on the progress line seeks, M
# mutes, Page Up moves the volume except in the list, and the area shown is lit. The player's
# state is read through its media player interface on a private session bus.
# Usage: study_keys.sh <program> <folder with Recordings/> <artefact folder>
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../support/desktop.sh"
in_virtual_x 1280x1024 "$@"
program=$1 data=$2 artefacts=$3
begin_test
mkdir -p "$artefacts"
program_folder "$program" "$data" Recordings
private_bus
# A window manager gives the window the keyboard, as on a desktop.
start_window_manager
keep_pid "$wmPid"
# The program says where it puts a loop's ends.
export QT_LOGGING_RULES="sondrel.playback.debug=true"
start_agreed "$work/app/sondrel"
ctl() { playerctl -p sondrel "$@" 2>/dev/null; }
shot() { import -window "$win" "$artefacts/$1.png"; }
# A key pressed on the keyboard with the pointer over the list.
press() { xdotool mousemove $((ox + 500)) $((oy + 300)); xdotool key "$@"; sleep 0.4; }
crop() { convert "$artefacts/$1.png" -crop "$4x$5+$2+$3" +repage "$work/$6.png"; }
differs() {
  crop "$1" "$2" "$3" "$4" "$5" a
  crop "$6" "$2" "$3" "$4" "$5" b
  [[ $(psnr "$work/a.png" "$work/b.png") != inf ]]
}
wait_status() {
  for _ in $(seq 300); do [[ $(ctl status) == "$1" ]] && return 0; sleep 0.1; done
  fail "the player is $(ctl status || echo gone), not $1"
}
position() { ctl position; }
loop_is() { [[ $(ctl loop) == "$1" ]]; }
volume_is() { [[ $(ctl volume) == "$1"* ]]; }
within() { python3 -c "import sys; sys.exit(0 if float('$2') <= float('$1') <= float('$3') else 1)"; }

shot 1-agreed
click_at 300 99                       # the first lesson
press Return
wait_status Playing

press k
wait_status Paused
press Pause
wait_status Playing

[[ $(ctl loop) == None ]] || fail "the loop status reads $(ctl loop) before R"
press r
within_seconds 30 loop_is Track || fail "R did not show as the loop status Track"
press r
within_seconds 30 loop_is None || fail "R again did not end the repeat"

# The loop runs from where the lesson is when the program takes the first L to where it is at
# the second, which on a loaded machine is later than the presses: the program says in its log
# where it put the ends, and from then on the lesson must stay between them.
press l
sleep 1.1
press l
shot 2-loop
loopLine() { grep -o 'loop from [0-9]* ms to [0-9]* ms' "$work/program.log" | tail -n1; }
within_seconds 60 loopLine >/dev/null || fail "L, L marked no loop"
read -r a b < <(loopLine | awk '{ printf "%.3f %.3f\n", $3 / 1000, $6 / 1000 }')
for _ in $(seq 12); do
  sleep 0.25
  p=$(position)
  within "$p" "$(python3 -c "print($a - 0.3)")" "$(python3 -c "print($b + 0.3)")" ||
    fail "at $p s, outside the loop $a..$b"
done
press l

press F1
within_seconds 30 shot_differs 3-help 1-agreed 300 200 300 200 || fail "F1 showed no help panel"
press x
within_seconds 30 shot_differs 4-help-closed 3-help 300 200 300 200 || fail "a key did not close the help panel"
[[ $(ctl status) == Playing ]] || fail "the key that closed the help did more"

length=$(ctl metadata mpris:length)
at_three_quarters() {
  p=$(position)
  within "$p" "$(python3 -c "print($length / 1e6 * 0.70)")" "$(python3 -c "print($length / 1e6 * 0.80)")"
}
click_at 646 548 0.6                  # three quarters along the progress line
within_seconds 30 at_three_quarters ||
  fail "a click at three quarters of the line went to $p s of $((length / 1000000)) s"

press m
within_seconds 30 volume_is 0.0 || fail "M did not mute: volume $(ctl volume)"
shot 5-muted
press m
within_seconds 30 volume_is 0.5 || fail "M again did not unmute: volume $(ctl volume)"
press Next                            # in the list: it pages the list
[[ $(ctl volume) == 0.5* ]] || fail "Page Down in the list moved the volume"
press Tab                             # to the volume slider
press Prior                           # a page step of 1 there
within_seconds 30 volume_is 0.51 || fail "Page Up on the slider gave volume $(ctl volume)"

shot 6-misc
click_at 106 173                      # AFT Overhead
within_seconds 30 shot_differs 7-aft 6-misc 31 146 150 55 || fail "the AFT Overhead button did not light up"
differs 6-misc 31 80 150 55 7-aft || fail "the Misc button stayed lit"
echo "study keys: pause, repeat as loop status, a loop $a..$b s, help, progress line, mute, volume and the lit area all seen"
