#!/usr/bin/env bash
# Sets up and builds Sondrel, then starts it from the build output folder.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/tools/setup.sh" default

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No display found: starting Sondrel on a virtual X server (xvfb-run)."
  exec xvfb-run -a -s "-noreset -screen 0 1280x1024x24" "$root/build/bin/sondrel"
fi
exec "$root/build/bin/sondrel"
