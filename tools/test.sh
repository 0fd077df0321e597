#!/usr/bin/env bash
# Sets up and builds Sondrel, then runs the whole test suite: once in the normal build, then
# again in a build with AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer, then
# the fuzz targets for a bounded time. SONDREL_QUICK=1 runs the normal build's suite only.
# Compiler warnings are errors in every build it makes (SONDREL_WERROR).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/tools/suite-env.sh"
bash "$root/tools/setup.sh" default

jobs=${SONDREL_JOBS:-$(nproc 2>/dev/null || echo 2)}
status=0
# Every test counts at its first run: a test that fails, fails.
suite() {
  local preset=$1
  (suite_env "$preset" && cd "$root" && ctest --preset "$preset" -j "$jobs" --timeout "$(suite_timeout "$preset")") || status=1
}
suite default

if [[ "${SONDREL_QUICK:-0}" != 1 ]]; then
  bash "$root/tools/setup.sh" sanitize
  suite sanitize

  bash "$root/tools/fuzz.sh" || status=1
fi
exit $status
