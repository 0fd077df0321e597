#!/usr/bin/env bash
# Runs a command on a virtual X server of its own. The server picks a free display number
# itself (-displayfd), so test runs that start at the same moment never meet on one display,
# as two `xvfb-run -a` started together can.
# Usage: virtual_x.sh <width>x<height>x<depth> command [arguments...]
set -euo pipefail
screen=$1; shift
number=$(mktemp)
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$number" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$number"' EXIT
for _ in $(seq 100); do
  [[ -s $number ]] && break
  kill -0 "$server" 2>/dev/null || { echo "the virtual X server did not start"; exit 1; }
  sleep 0.1
done
[[ -s $number ]] || { echo "the virtual X server did not start"; exit 1; }
DISPLAY=:$(tr -d '[:space:]' <"$number")
export DISPLAY
status=0
"$@" || status=$?
exit $status
