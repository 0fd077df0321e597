#!/usr/bin/env bash
# What a fault report can ask the program to say: nothing on stderr in a plain run; with
# QT_LOGGING_RULES="sondrel.*.debug=true" lines from every layer that takes part in a start,
# a lesson and a poster (sondrel.core, .app, .ui, .online, .desktop, .playback, .poster).
# Usage: fault_report.sh <program built with the site at a closed loopback port> <folder with Recordings/>
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../support/desktop.sh"
in_virtual_x 1280x1024 "$@"
begin_test
program_folder "$1" "$2" Recordings "Panel Graphics"
private_bus
# No sound server: the lessons play silently, and the player says which output it found.
export PULSE_SERVER="unix:$work/no-sound-server"

# rules | the layers heard (none: nothing on stderr at all)
for row in "|none" "sondrel.*.debug=true|core app ui online desktop playback poster"; do
  IFS='|' read -r rules layers <<<"$row"
  : >"$work/program.log"
  export QT_LOGGING_RULES=$rules
  start_agreed "$work/app/sondrel"
  click_at 300 99 0.3 # the first lesson
  playerctl -p sondrel play
  playing() { [[ $(playerctl -p sondrel status 2>/dev/null) == Playing ]]; }
  within_seconds 60 playing || fail "${rules:-no rules}: the lesson did not play"
  click_at 524 40 # the overhead panel's poster
  viewer=$(wait_window "Cockpit Panel Poster Viewer") || fail "${rules:-no rules}: the poster viewer did not open"
  # Everything the run does has been done once the poster is drawn.
  within_seconds 60 shows_detail "$viewer" 100 100 300 300 || fail "${rules:-no rules}: the poster was not drawn"
  said() { grep -v '^QStandardPaths: ' "$work/program.log" >"$work/said" || true; }
  heardAll() {
    said
    local layer
    for layer in $layers; do grep -q "^sondrel\.$layer: " "$work/said" || return 1; done
  }
  [[ $layers == none ]] || within_seconds 60 heardAll || true
  stop_program
  said
  if [[ $layers == none ]]; then
    [[ ! -s $work/said ]] || { cat "$work/said"; fail "without rules the program wrote on stderr"; }
    echo "no rules: nothing on stderr"
    continue
  fi
  for layer in $layers; do
    grep -q "^sondrel\.$layer: " "$work/said" || { cat "$work/said"; fail "with $rules nothing from sondrel.$layer"; }
  done
  ! grep -v '^sondrel\.[a-z]*: ' "$work/said" | grep -q . || { cat "$work/said"; fail "with $rules other lines too"; }
  cat "$work/said"; echo "$rules: $(wc -l <"$work/said") lines from $layers"
done
