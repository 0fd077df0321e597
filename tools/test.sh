#!/usr/bin/env bash
# Sets up and builds Sondrel, then runs the whole test suite: once in the normal build, then
# again in a build with AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer, then
# the fuzz targets for a bounded time. SONDREL_QUICK=1 runs the normal build's suite only.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/tools/setup.sh" "$root/build"

jobs=$(nproc 2>/dev/null || echo 2)
status=0
# A test that fails is run once more before the suite counts it: Qt 6.4's GStreamer back end
# can, rarely, deadlock inside QMediaPlayer::setSource, which stalls a real-player test.
retry="--repeat until-pass:2"
(cd "$root/build" && ctest --output-on-failure -j "$jobs" --timeout 300 $retry) || status=1

if [[ "${SONDREL_QUICK:-0}" != 1 ]]; then
  san="$root/build-sanitize"
  if [[ ! -f "$san/build.ninja" ]]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$san" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DSONDREL_SANITIZE=ON -DSONDREL_MAKE_CONTENT=OFF -DSONDREL_BUILD_BENCH=OFF ${SONDREL_CMAKE_ARGS:-}
  fi
  cmake --build "$san" -j "$jobs"
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  export LSAN_OPTIONS="suppressions=$root/tools/sanitizer-suppressions.txt:print_suppressions=0"
  (cd "$san" && ctest --output-on-failure -j "$jobs" --timeout 600 -LE no-sanitize $retry) || status=1

  bash "$root/tools/fuzz.sh" || status=1
fi
exit $status
