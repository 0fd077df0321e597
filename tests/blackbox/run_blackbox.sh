#!/usr/bin/env bash
# Drives the real Sondrel executable as a user would, on a virtual X server with no window
# manager, against nginx serving the site/ configuration on the loopback address.
# Usage: run_blackbox.sh <program> <bin-folder> <site-folder> <port> <artefact-folder>
set -euo pipefail
program=$1 bin=$2 site=$3 port=$4 artefacts=$5

if [[ -z "${BLACKBOX_INNER:-}" ]]; then
  # The maker's site, and the program with its data beside it, as it is delivered.
  source "$(dirname "$0")/../support/local_site.sh"
  begin_site_run "$artefacts" "$site" "$port" "$program" "$bin"

  BLACKBOX_INNER=1 BLACKBOX_WORK=$work bash "$(dirname "$0")/../support/virtual_x.sh" 1280x1024x24 \
    bash "$0" "$@"
  status=$?
  grep -q 'GET /cart/get_ip/get_ip.php' "$work/access.log" || { echo "FAIL: the address was never asked for"; status=1; }
  cp "$work/access.log" "$artefacts/" 2>/dev/null || true
  exit $status
fi

# ---- inside the virtual X server ----
work=$BLACKBOX_WORK
# The program draws on this X server, whatever platform the test run was given.
unset QT_QPA_PLATFORM
# How many times longer than usual the program may take (an instrumented build is slower).
patience=${BLACKBOX_PATIENCE:-1}
nap() { sleep "$(awk -v s="$1" -v p="$patience" 'BEGIN { print s * p }')"; }
fail() { echo "FAIL: $*"; [[ -n "${pid:-}" ]] && kill "$pid" 2>/dev/null; exit 1; }
shot() { import -window root "$artefacts/$1.png"; }
# Mean brightness (0..1) of a rectangle of the main window in a screenshot.
mean() { convert "$artefacts/$1.png" -crop "$4x$5+$((ox + $2))+$((oy + $3))" +repage -colorspace Gray -format '%[fx:mean]' info:; }
# Whether two screenshots differ inside a rectangle of the main window.
differs() {
  local a b
  a=$(convert "$artefacts/$1.png" -crop "$5x$6+$((ox + $3))+$((oy + $4))" +repage -format '%#' info:)
  b=$(convert "$artefacts/$2.png" -crop "$5x$6+$((ox + $3))+$((oy + $4))" +repage -format '%#' info:)
  [[ $a != "$b" ]]
}
above() { python3 -c "import sys; sys.exit(0 if float('$1') > float('$2') else 1)"; }
click() { xdotool mousemove $((ox + $1)) $((oy + $2)) click 1; nap "${3:-0.4}"; }

"$work/app/sondrel" >"$artefacts/program.log" 2>&1 &
pid=$!
cd /  # the program must find its data through its own folder, not the working directory

# The window is found once it is on screen (a window found before it is mapped may still be
# 1x1), then waited for until it has its size: on a loaded machine it comes in its own time.
win=""
for _ in $(seq $((600 * patience))); do
  win=$(xdotool search --onlyvisible --name '^Sondrel$' 2>/dev/null | head -n1 || true)
  [[ -n $win ]] && break
  sleep 0.1
done
[[ -n $win ]] || fail "the main window did not appear"
for _ in $(seq $((600 * patience))); do
  eval "$(xdotool getwindowgeometry --shell "$win")"
  [[ $WIDTH == 840 && $HEIGHT == 620 ]] && break
  sleep 0.1
done
nap 1
eval "$(xdotool getwindowgeometry --shell "$win")"
ox=$X oy=$Y
[[ $WIDTH == 840 && $HEIGHT == 620 ]] || fail "window is ${WIDTH}x${HEIGHT}, not 840x620"

shot 1-conditions
sd=$(convert "$artefacts/1-conditions.png" -crop "840x620+$ox+$oy" +repage -format '%[fx:standard_deviation]' info:)
above "$sd" 0.02 || fail "the window looks blank"
# The conditions screen covers the light list panel.
above 0.45 "$(mean 1-conditions 201 90 600 368)" || fail "the conditions screen is not shown"

click 485 461 1            # Agree
shot 2-agreed
above "$(mean 2-agreed 201 90 600 368)" 0.6 || fail "Agree did not uncover the program"

click 106 439              # Center Console
click 300 99               # the first lesson
shot 3-selected
nap 1.2
shot 4-still
differs 3-selected 4-still 204 534 590 13 && fail "the status line changes while nothing plays"
click 463 499 1.5          # Play
shot 5-playing
nap 1.5
shot 6-playing-later
differs 5-playing 6-playing-later 204 534 590 13 || fail "the status line does not follow a playing lesson"
click 537 499              # Stop

click 524 40 0.3           # Overhead Panel Poster
viewer=""
for _ in $(seq $((600 * patience))); do
  viewer=$(xdotool search --onlyvisible --name 'Cockpit Panel Poster Viewer' 2>/dev/null | head -n1 || true)
  [[ -n $viewer ]] && break
  sleep 0.1
done
[[ -n $viewer ]] || fail "the poster viewer did not open"
# The poster comes in its own time: the viewer shows one when its picture has detail.
for _ in $(seq $((600 * patience))); do
  import -window "$viewer" "$artefacts/7-poster.png"
  vsd=$(convert "$artefacts/7-poster.png" -format '%[fx:standard_deviation]' info:)
  above "$vsd" 0.03 && break
  sleep 0.1
done
above "$vsd" 0.03 || fail "the poster viewer shows no poster"
xdotool windowfocus "$viewer" key Escape
for _ in $(seq $((300 * patience))); do
  xdotool search --onlyvisible --name 'Cockpit Panel Poster Viewer' >/dev/null 2>&1 || break
  sleep 0.1
done
xdotool search --onlyvisible --name 'Cockpit Panel Poster Viewer' >/dev/null 2>&1 && fail "the poster viewer did not close"

click 750 581 0            # Exit
for _ in $(seq $((300 * patience))); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program did not end within $((30 * patience)) s of Exit"
wait "$pid" || fail "the program ended with status $?"
echo "black-box run passed; screenshots in $artefacts"
