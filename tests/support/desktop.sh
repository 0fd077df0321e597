# Shared by the scripts that drive the real program on a virtual X server (the desktop and
# study-key tests), each test in a temporary folder of its own.

fail() { echo "FAIL: $*"; exit 1; }

# Runs the calling script again inside a virtual X server of the given size (e.g. 2000x1600).
in_virtual_x() {
  local size=$1; shift
  # The program draws on that X server, whatever platform the test run was given.
  export QT_QPA_PLATFORM=xcb
  if [[ -z "${DESKTOP_TEST_INNER:-}" ]]; then
    DESKTOP_TEST_INNER=1 exec bash "$(dirname "${BASH_SOURCE[0]}")/virtual_x.sh" "${size}x24" bash "$0" "$@"
  fi
}

# The window id of the first visible window with the given title (Sondrel unless told),
# waiting up to 60 s: a loaded machine or an instrumented build may start the program slowly.
wait_window() {
  local win="" title=${1:-Sondrel}
  for _ in $(seq 600); do
    win=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n1 || true)
    [[ -n $win ]] && { echo "$win"; return 0; }
    sleep 0.1
  done
  return 1
}

# Whether a command succeeds within $1 seconds, tried every 0.1 s: for a state the program
# reaches in its own time, which on a loaded machine may be long after the key or click.
within_seconds() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < end)) || return 1
    sleep 0.1
  done
}

# Whether a new screenshot $1 differs from the screenshot $2 in a rectangle x y w h, through the
# calling script's `shot` and `differs`.
shot_differs() { shot "$1"; differs "$2" "$3" "$4" "$5" "$6" "$1"; }

# Starts openbox and waits until it manages the screen: minimising, raising and the keyboard
# focus need it. Sets wmPid.
start_window_manager() {
  openbox >/dev/null 2>&1 &
  wmPid=$!
  for _ in $(seq 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  fail "the window manager did not start"
}

# Sets ox, oy: where the window's client area lies on the screen.
window_origin() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  ox=$X oy=$Y
}

# A logical coordinate in device pixels at a scale (which may be fractional).
scaled() { awk "BEGIN { print int($1 * $2 + 0.5) }"; }

# A real click at (x, y) of the window's client area, in screen pixels.
click_at() { xdotool mousemove $((ox + $1)) $((oy + $2)) click 1; sleep "${3:-0.5}"; }

# Mean brightness (0..1) of a rectangle w x h at (x, y) of a picture.
mean_of() { convert "$1" -crop "$4x$5+$2+$3" +repage -colorspace Gray -format '%[fx:mean]' info:; }

# Peak signal-to-noise ratio of two pictures of one size, in dB ("inf" when equal).
psnr() { { compare -metric PSNR "$1" "$2" null: 2>&1 || true; } | awk '{print $1}'; }

# Whether a number is below a limit ("inf" is not).
below() { python3 -c "import sys; v='$1'; sys.exit(0 if v not in ('inf','nan') and float(v) < float('$2') else 1)"; }

# Starts a program folder's sondrel from / with the conditions agreed to, at QT_SCALE_FACTOR
# `scale`; sets pid, win, ox, oy. The list then shows the Misc lessons, if the course was found.
start_agreed() {
  local program=$1 scale=${2:-1}
  (cd / && QT_SCALE_FACTOR=$scale exec "$program") >>"$work/program.log" 2>&1 &
  pid=$!
  win=$(wait_window) || { cat "$work/program.log"; fail "the window of $program did not appear"; }
  sleep 1
  window_origin "$win"
  click_at "$(scaled 485 "$scale")" "$(scaled 461 "$scale")" 1 # Agree
  within_seconds 30 conditions_gone "$scale" || fail "the conditions screen stayed after Agree"
}

# Whether the window shows its face at scale $1: the list's first row, light grey with titles or
# without, where the conditions screen is dark.
conditions_gone() {
  import -window "$win" "$work/face-check.png"
  local m
  m=$(mean_of "$work/face-check.png" "$(scaled 201 "$1")" "$(scaled 90 "$1")" "$(scaled 300 "$1")" "$(scaled 18 "$1")")
  python3 -c "import sys; sys.exit(0 if float('$m') > 0.45 else 1)"
}

# Whether a window has painted a picture with detail in the rectangle w x h at (x, y): not one
# plain colour, as a window is before its picture comes.
shows_detail() {
  import -window "$1" "$work/detail-check.png"
  local d
  d=$(convert "$work/detail-check.png" -crop "$4x$5+$2+$3" +repage -colorspace Gray -format '%[fx:standard_deviation]' info:)
  python3 -c "import sys; sys.exit(0 if float('$d') > 0.02 else 1)"
}

# Whether two screenshots of a window taken 0.5 s apart are the same: all it was asked to draw
# is drawn. Leaves the picture in the file $2.
settled() {
  import -window "$1" "$work/settle-a.png"
  sleep 0.5
  import -window "$1" "$2"
  [[ $(psnr "$work/settle-a.png" "$2") == inf ]]
}

stop_program() { [[ -n ${pid:-} ]] || return 0; kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true; pid=""; }

# Whether the recording list shows a title in its first row (201, 90, 300 x 18) in a 1x
# screenshot of the window: an empty list is exactly the list colour #C8C8C8 there (0.784).
list_has_titles() {
  local m
  m=$(mean_of "$1" 201 90 300 18)
  python3 -c "import sys; sys.exit(0 if float('$m') < 0.76 else 1)"
}

# The usual start of a test: a temporary folder of its own, $work, with an empty program log;
# at the end the program, every process handed to keep_pid, and the folder go.
begin_test() {
  work=$(mktemp -d)
  : >"$work/program.log"
  kept_pids=()
  trap end_test EXIT
}
keep_pid() { kept_pids+=("$1"); }
end_test() {
  stop_program
  local p
  for p in "${kept_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}

# The program as $work/app/sondrel, with the named folders of a data folder beside it.
program_folder() { # <program> <data folder> <folder names...>
  mkdir "$work/app" && cp "$1" "$work/app/sondrel"
  # The modules it loads go with it, as in a portable copy.
  [[ ! -d "$(dirname "$1")/modules" ]] || cp -rL "$(dirname "$1")/modules" "$work/app/modules"
  local data=$2 name
  shift 2
  for name in "$@"; do ln -s "$data/$name" "$work/app/$name"; done
}

# A session bus of the test's own, at $work/bus; sets busPid. It runs as the script's child,
# not as a daemon of its own, so it goes with the script also when a time-out ends the script.
session_bus() {
  dbus-daemon --session --address="unix:path=$work/bus" --nofork --print-address=3 3>"$work/bus.address" &
  busPid=$!
  for _ in $(seq 600); do
    [[ -s $work/bus.address ]] && break
    kill -0 "$busPid" 2>/dev/null || fail "the session bus did not start"
    sleep 0.1
  done
  [[ -s $work/bus.address ]] || fail "the session bus did not start"
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/bus"
}
private_bus() {
  session_bus
  keep_pid "$busPid"
}
