#!/usr/bin/env bash
# Installs what is missing, configures and builds Sondrel with one of the CMake presets.
# Usage: tools/setup.sh [preset]   (default: "default", the build/ folder with the demo content).
# Idempotent and quick when nothing changed. SONDREL_JOBS sets the build jobs (all cores by
# default). SONDREL_CMAKE_ARGS adds configure arguments; a
# changed value configures again.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
preset=${1:-default}

bash "$root/tools/install-deps.sh"

build=$root/build
[[ $preset == default ]] || build=$root/build-$preset
args=${SONDREL_CMAKE_ARGS:-}
stamp=$build/.sondrel-cmake-args
if [[ ! -f "$build/build.ninja" || ! -f "$stamp" || "$(cat "$stamp")" != "$args" ]]; then
  # shellcheck disable=SC2086 # the arguments are split on purpose
  (cd "$root" && cmake --preset "$preset" $args)
  printf '%s' "$args" >"$stamp"
fi
jobs=${SONDREL_JOBS:-$(nproc 2>/dev/null || echo 2)}
(cd "$root" && cmake --build --preset "$preset" -j "$jobs")
