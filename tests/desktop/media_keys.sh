#!/usr/bin/env bash
# The desktop's media controls drive the real program: on a private session bus, playerctl (the
# client the media keys of most desktops go through) plays and pauses a lesson, reads its title,
# moves 10 s on and sets the volume, and the window's status line and slider follow.
# Usage: media_keys.sh <program> <folder with Recordings/>
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../support/desktop.sh"
in_virtual_x 1280x1024 "$@"
begin_test
program_folder "$1" "$2" Recordings
private_bus
start_agreed "$work/app/sondrel"
ctl() { playerctl -p sondrel "$@"; }
shot() { import -window "$win" "$work/$1.png"; }
# Whether a rectangle of the window differs between two screenshots.
differs() {
  convert "$work/$1.png" -crop "$4x$5+$2+$3" +repage "$work/a.png"
  convert "$work/$6.png" -crop "$4x$5+$2+$3" +repage "$work/b.png"
  [[ $(psnr "$work/a.png" "$work/b.png") != inf ]]
}
wait_status() {
  for _ in $(seq 300); do [[ $(ctl status 2>/dev/null) == "$1" ]] && return 0; sleep 0.1; done
  fail "the player is $(ctl status 2>/dev/null || echo gone), not $1"
}

[[ $(ctl status) == Stopped ]] || fail "a player that plays nothing says $(ctl status)"
click_at 300 99                       # the first lesson
shot before
ctl play-pause
wait_status Playing
title=$(ctl metadata title)
[[ $title == "1. Welcome to the Course" ]] || fail "the title is '$title'"
within_seconds 30 shot_differs playing before 204 534 590 13 || fail "the status line does not show the lesson playing"

# The seek lands 10 s on from where it was asked, plus what played meanwhile: more than playing
# alone can give in the time that passed, and no more than 10 s beyond it.
t0=$(date +%s.%N) p0=$(ctl position)
ctl position 10+
seeked() {
  p1=$(ctl position)
  python3 -c "import sys; d = float('$p1') - float('$p0'); t = $(date +%s.%N) - $t0; sys.exit(0 if d - t >= 5 and d <= t + 10.5 else 1)"
}
within_seconds 30 seeked || fail "position 10+ moved from $p0 to $p1"

volume_is() { [[ $(ctl volume) == "$1"* ]]; }
ctl volume 0.3
within_seconds 30 volume_is 0.3 || fail "the volume reads $(ctl volume)"
within_seconds 30 shot_differs quieter playing 650 490 143 20 || fail "the volume slider did not follow"

ctl play-pause
wait_status Paused
# The status line has shown the pause before it is watched for standing still.
within_seconds 30 shot_differs paused-shown quieter 204 534 590 13 || fail "the status line does not show the pause"
sleep 1.2
shot paused
sleep 1.2
shot still-paused
differs paused 204 534 590 13 still-paused && fail "the status line runs on while paused"
ctl play-pause
wait_status Playing
ctl stop
wait_status Stopped
echo "media keys: play-pause, title '$title', position $p0 -> $p1, volume 0.3, pause and stop all seen in the window"
