#!/usr/bin/env bash
# Runs a test on a virtual X server with a session bus and an accessibility bus of its own, so
# that Qt's bridge to screen readers is on and every event it would send can be watched.
# Exits 77 (skipped) where the accessibility bus is not installed.
# Usage: with_accessibility_bus.sh <test> [test arguments...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [[ -z "${ACCESSIBILITY_BUS_INNER:-}" ]]; then
  if ! command -v dbus-run-session >/dev/null || ! command -v gdbus >/dev/null ||
    [[ ! -x /usr/libexec/at-spi-bus-launcher ]]; then
    echo "no accessibility bus on this machine"
    exit 77
  fi
  run=$(mktemp -d)
  trap 'rm -rf "$run"' EXIT
  chmod 700 "$run"
  status=0
  ACCESSIBILITY_BUS_INNER=1 XDG_RUNTIME_DIR=$run dbus-run-session -- bash "$0" "$@" || status=$?
  exit $status
fi
# The accessibility bus starts when it is first asked for; Qt's bridge finds it then.
gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus --method org.a11y.Bus.GetAddress >/dev/null
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
if [[ -z "${ACCESSIBILITY_BUS_DISPLAY:-}" ]]; then
  ACCESSIBILITY_BUS_DISPLAY=1 exec bash "$here/../support/virtual_x.sh" 1024x768x24 bash "$0" "$@"
fi
# A window manager, so that the test's window becomes the active one at once.
if command -v openbox >/dev/null; then
  openbox >/dev/null 2>&1 &
  manager=$!
  trap 'kill "$manager" 2>/dev/null || true' EXIT
  sleep 0.5
fi
status=0
"$@" || status=$?
exit $status
