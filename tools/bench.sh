#!/usr/bin/env bash
# Builds Sondrel and runs every benchmark; each prints its figures beside their goals.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
[[ -n "${SONDREL_BENCH_UNDER_X:-}" ]] || bash "$root/tools/setup.sh" bench

# Windows are measured on a real X server: a virtual one when there is no display.
if [[ -z "${DISPLAY:-}" && -z "${SONDREL_BENCH_UNDER_X:-}" ]]; then
  export SONDREL_BENCH_UNDER_X=1
  exec xvfb-run -a -s "-noreset -screen 0 1280x1024x24" bash "$0" "$@"
fi

status=0
for bench in "$root"/build-bench/bench/bench_*; do
  [[ -x "$bench" ]] || continue
  echo "== $(basename "$bench")"
  "$bench" || status=1
done
exit $status
