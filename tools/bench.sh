#!/usr/bin/env bash
# Builds Sondrel and runs every benchmark; each prints its figures beside their goals.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/tools/setup.sh" "$root/build"

status=0
for bench in "$root"/build/bench/bench_*; do
  [[ -x "$bench" ]] || continue
  echo "== $(basename "$bench")"
  "$bench" || status=1
done
exit $status
