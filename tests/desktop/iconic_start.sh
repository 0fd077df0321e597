#!/usr/bin/env bash
# A window the desktop keeps minimised from the start (a window manager's rule, a restored
# session) never puts a frame on screen; a close from the taskbar or the desktop's Quit still
# ends the program once its address lookup has ended, whether the close comes at once or after
# the window has lain minimised for a while.
# Usage: iconic_start.sh <program built with the site at a closed loopback port> <folder with Recordings/>
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../support/desktop.sh"
in_virtual_x 1280x1024 "$@"
begin_test
program_folder "$1" "$2" Recordings

# The window manager starts every Sondrel window minimised.
cat >"$work/rc.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <applications>
    <application class="Sondrel"><iconic>yes</iconic></application>
  </applications>
</openbox_config>
XML
openbox --config-file "$work/rc.xml" >/dev/null 2>&1 & keep_pid $!
wm_runs() { wmctrl -m >/dev/null 2>&1; }
within_seconds 60 wm_runs || fail "the window manager did not start"
private_bus

# The program's window as the window manager lists it, mapped or not; waits up to 60 s (a
# loaded machine).
listed() { wmctrl -l -x | grep -q 'sondrel\.Sondrel'; }
managed_window() { within_seconds 60 listed; }
hidden_state() { xprop -name Sondrel _NET_WM_STATE 2>/dev/null | grep -c _NET_WM_STATE_HIDDEN || true; }
ends_within() { # <seconds>
  for _ in $(seq $(($1 * 10))); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
  return 1
}

# way: how the close is asked for | how long the window lies minimised first (s)
for row in "taskbar close|0" "desktop's Quit|0" "taskbar close|3" "desktop's Quit|3"; do
  IFS='|' read -r way lying <<<"$row"
  (cd / && exec "$work/app/sondrel") >>"$work/program.log" 2>&1 &
  pid=$!
  managed_window || fail "$way: the window manager never saw the window"
  [[ $(hidden_state) == 1 ]] || fail "$way: the window was not started minimised"
  [[ -z $(xdotool search --onlyvisible --class Sondrel 2>/dev/null) ]] || fail "$way: the window is on screen"
  sleep "$lying"
  case $way in
    "taskbar close") wmctrl -x -c sondrel.Sondrel ;;
    "desktop's Quit")
      sees_player() { [[ $(playerctl -l 2>/dev/null) == sondrel ]]; }
      within_seconds 60 sees_player || true
      dbus-send --session --print-reply --dest=org.mpris.MediaPlayer2.sondrel /org/mpris/MediaPlayer2 \
        org.mpris.MediaPlayer2.Quit >/dev/null || fail "$way: Quit was not answered"
      ;;
  esac
  ends_within 60 || fail "$way after ${lying} s: the program did not end"
  status=0
  wait "$pid" || status=$?
  pid=""
  [[ $status == 0 ]] || { cat "$work/program.log"; fail "$way after ${lying} s: ended with status $status"; }
  echo "$way after ${lying} s minimised: the program ended"
done

