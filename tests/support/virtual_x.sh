#!/usr/bin/env bash
# Runs a command on a virtual X server of its own. The server picks a free display number
# itself (-displayfd), so test runs that start at the same moment never meet on one display,
# as two `xvfb-run -a` started together can. It never resets (-noreset): a server resets when
# its last client leaves and drops every connection still being set up, so a program or window
# manager that connects just as a short-lived xdotool or xprop leaves would fail to open the
# display, which on a loaded machine happens a few times in a hundred connections.
# Usage: virtual_x.sh <width>x<height>x<depth> command [arguments...]
set -euo pipefail
screen=$1; shift
number=$(mktemp)
log=$(mktemp)
Xvfb -displayfd 3 -noreset -screen 0 "$screen" -nolisten tcp 3>"$number" 2>"$log" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$number" "$log"' EXIT
for _ in $(seq 100); do
  [[ -s $number ]] && break
  kill -0 "$server" 2>/dev/null || { echo "the virtual X server did not start"; cat "$log"; exit 1; }
  sleep 0.1
done
[[ -s $number ]] || { echo "the virtual X server did not start"; exit 1; }
DISPLAY=:$(tr -d '[:space:]' <"$number")
export DISPLAY
status=0
"$@" || status=$?
# What the server said, when the test failed or the server went away under it.
if ((status != 0)) || ! kill -0 "$server" 2>/dev/null; then
  grep -v -e '^$' -e '_XSERVTrans' "$log" | sed 's/^/Xvfb: /' | tail -n 20 || true
fi
exit $status
