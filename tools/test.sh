#!/usr/bin/env bash
# Sets up and builds Sondrel, then runs the whole test suite: once in the normal build, then
# again in a build with AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer, then
# the fuzz targets for a bounded time. SONDREL_QUICK=1 runs the normal build's suite only.
# Compiler warnings are errors in every build it makes (SONDREL_WERROR).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# Every build made here (normal, sanitizer, fuzz) treats a compiler warning as an error.
export SONDREL_CMAKE_ARGS="${SONDREL_CMAKE_ARGS:+$SONDREL_CMAKE_ARGS }-DSONDREL_WERROR=ON"
bash "$root/tools/setup.sh" default

jobs=${SONDREL_JOBS:-$(nproc 2>/dev/null || echo 2)}
status=0
# Every test counts at its first run: a test that fails, fails.
suite() {
  local preset=$1 timeout=$2
  (cd "$root" && ctest --preset "$preset" -j "$jobs" --timeout "$timeout") || status=1
}
suite default 300

if [[ "${SONDREL_QUICK:-0}" != 1 ]]; then
  bash "$root/tools/setup.sh" sanitize
  # Whole stacks for every allocation: the suppressions name system libraries, which the fast
  # unwinder cannot always see past.
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=0:fast_unwind_on_malloc=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  export LSAN_OPTIONS="suppressions=$root/tools/sanitizer-suppressions.txt:print_suppressions=0:fast_unwind_on_malloc=0"
  suite sanitize 600

  bash "$root/tools/fuzz.sh" || status=1
fi
exit $status
