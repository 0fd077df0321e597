#!/usr/bin/env bash
# The window's keys in the real program on a virtual X server with openbox, pressed on the
# keyboard: the Play key plays and pauses, Shift+Play and F1 work in the poster viewer, a
# volume key after M unmutes at the level kept, the arrows move among the area buttons and
# Alt+5 shows an area whose list then takes the keys; a volume key held down steps again and
# again. The player's state is read through its media player interface on a private session
# bus.
# Usage: keys_real.sh <program> <folder with Recordings/ and Panel Graphics/> <artefact folder>
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../support/desktop.sh"
in_virtual_x 1280x1024 "$@"
program=$1 data=$2 artefacts=$3
begin_test
mkdir -p "$artefacts"
program_folder "$program" "$data" Recordings "Panel Graphics"
private_bus
# A window manager gives the window the keyboard, as on a desktop.
start_window_manager
keep_pid "$wmPid"
start_agreed "$work/app/sondrel"
ctl() { playerctl -p sondrel "$@" 2>/dev/null; }
shot() { import -window "${2:-${win_shot:-$win}}" "$artefacts/$1.png"; }
press() { xdotool key "$@"; sleep 0.4; }
differs() {
  convert "$artefacts/$1.png" -crop "$4x$5+$2+$3" +repage "$work/a.png"
  convert "$artefacts/$6.png" -crop "$4x$5+$2+$3" +repage "$work/b.png"
  [[ $(psnr "$work/a.png" "$work/b.png") != inf ]]
}
status_is() { [[ $(ctl status) == "$1" ]]; }
wait_status() { within_seconds 60 status_is "$1" || fail "the player is $(ctl status || echo gone), not $1"; }
volume_is() { [[ $(ctl volume) == "$1"* ]]; }
volume_below() { python3 -c "import sys; sys.exit(0 if float('$(ctl volume)') < $1 else 1)"; }
# A screenshot $1 that differs from $2 in a rectangle, taken again until it does: the window
# repaints in its own time, which on a loaded machine may be long after the key.
changes() { within_seconds 30 shot_differs "$1" "$6" "$2" "$3" "$4" "$5"; }
xdotool mousemove $((ox + 200)) $((oy + 40)) # over the title art, where it touches nothing

press Down                                   # the first lesson, in the list that has the keys
press XF86AudioPlay
wait_status Playing
press XF86AudioPlay
wait_status Paused
press XF86AudioPlay
wait_status Playing

press alt+8                                  # the Main Instrument poster
viewer=$(wait_window "Cockpit Panel Poster Viewer") || fail "Alt+8 opened no poster viewer"
xdotool windowactivate --sync "$viewer" 2>/dev/null || true
sleep 0.5
press shift+XF86AudioPlay
wait_status Paused
press XF86AudioPlay
wait_status Playing
shot 1-viewer "$viewer"
press F1
win_shot=$viewer changes 2-viewer-help 100 100 400 400 1-viewer || fail "F1 in the poster viewer showed no help"
press Escape
win_shot=$viewer changes 3-viewer-help-closed 100 100 400 400 2-viewer-help || fail "Escape did not close the help over the viewer"
xdotool search --onlyvisible --name "^Cockpit Panel Poster Viewer" >/dev/null || fail "Escape closed the viewer with the help"
press Escape
xdotool windowactivate --sync "$win" 2>/dev/null || true
sleep 0.5

press m
within_seconds 30 volume_is 0.0 || fail "M did not mute: volume $(ctl volume)"
press XF86AudioRaiseVolume
within_seconds 30 volume_is 0.55 || fail "the Volume Up key after M gave volume $(ctl volume), not 0.55"
# Held down, a volume key steps again and again.
xdotool keydown XF86AudioLowerVolume; sleep 1.5; xdotool keyup XF86AudioLowerVolume; sleep 0.4
within_seconds 30 volume_below 0.45 ||
  fail "the Volume Down key held down gave volume $(ctl volume): it did not repeat"

shot 4-misc
press Tab Tab Right Right                    # past the volume into the areas, on to FWD Overhead
changes 5-fwd-focused 31 212 150 55 4-misc || fail "the arrows did not move the focus mark to FWD Overhead"
press Return
wait_status Stopped                          # another area stops the lesson
changes 6-fwd 31 80 150 55 5-fwd-focused || fail "Return on FWD Overhead did not move the lit area"
press alt+5 Down
changes 7-main-instrument 31 345 150 55 6-fwd || fail "Alt+5 did not light Main Instrument"
press Return                                 # the list has the keys: its first lesson plays
wait_status Playing
title=$(ctl metadata title)
[[ $title == 1.* ]] || fail "Alt+5, Down, Return played '$title', not the area's first lesson"
echo "keys: Play toggles, Shift+Play and F1 in the viewer, volume after mute, the area group and Alt+5 ('$title') all seen"
