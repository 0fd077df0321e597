#!/usr/bin/env bash
# What the program says on a terminal with no display: its help and its version, and for a
# start one line saying that there is no display, with a failing status (never Qt's abort).
# Usage: terminal.sh <program>
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# name | arguments | environment | status | stdout (a regular expression) | stderr (one)
cases=(
  "help|--help|DISPLAY=|0|^Usage: sondrel \[--help\] \[--version\]|^$"
  "help, short|-h|DISPLAY=|0|^Usage: sondrel|^$"
  "version|--version|DISPLAY=|0|^Sondrel 1\.0$|^$"
  "version, short|-v|DISPLAY=|0|^Sondrel 1\.0$|^$"
  "help with a display named|--help|DISPLAY=:987|0|^Usage: sondrel|^$"
  "no display||DISPLAY=|1|^$|^sondrel: cannot open a display .*neither DISPLAY nor WAYLAND_DISPLAY is set"
  "a display that is not there||DISPLAY=:987|1|^$|^sondrel: cannot open a display .*DISPLAY=:987"
  "X11 asked for, no display||DISPLAY= QT_QPA_PLATFORM=xcb|1|^$|^sondrel: cannot open a display"
  "unknown option|--bogus|DISPLAY=|2|^$|^sondrel: unknown option '--bogus' \(sondrel --help lists"
  "unknown short option|-x|DISPLAY=:987|2|^$|^sondrel: unknown option '-x'"
  "an argument|lesson.mp3|DISPLAY=|2|^$|^sondrel: no arguments are taken, not even 'lesson.mp3'"
  "the toolkit's option|-display :987|DISPLAY=|1|^$|^sondrel: cannot open a display"
  "the toolkit's option with =|--platform=xcb|DISPLAY=|1|^$|^sondrel: cannot open a display"
  "the toolkit's option without its value|-display|DISPLAY=|2|^$|^sondrel: unknown option '-display'"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name args environment expected out err <<<"$row"
  status=0
  # Nothing of the desktop session reaches the program: no display, no bus, a fresh home.
  (cd / && env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE \
    DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus HOME="$work" $environment \
    timeout 20 "$program" $args) >"$work/out" 2>"$work/err" || status=$?
  [[ $status == "$expected" ]] || { cat "$work/err"; fail "$name: status $status, not $expected"; }
  if [[ $out == '^$' ]]; then
    [[ ! -s $work/out ]] || { cat "$work/out"; fail "$name: it wrote on stdout"; }
  else
    grep -qE "$out" "$work/out" || { cat "$work/out"; fail "$name: stdout does not match $out"; }
  fi
  if [[ $err == '^$' ]]; then
    [[ ! -s $work/err ]] || { cat "$work/err"; fail "$name: it wrote on stderr"; }
  else
    [[ $(grep -c '' "$work/err") == 1 ]] || { cat "$work/err"; fail "$name: stderr is not one line"; }
    grep -qE "$err" "$work/err" || { cat "$work/err"; fail "$name: stderr does not match $err"; }
  fi
  echo "$name: status $status"
done
