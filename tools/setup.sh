#!/usr/bin/env bash
# Installs what is missing, configures and builds Sondrel with its demo content.
# Usage: tools/setup.sh [build-folder]   (default: build/). Idempotent and quick when nothing changed.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}

bash "$root/tools/install-deps.sh"

jobs=$(nproc 2>/dev/null || echo 2)
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${SONDREL_CMAKE_ARGS:-}
fi
cmake --build "$build" -j "$jobs"
