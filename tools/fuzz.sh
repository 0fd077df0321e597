#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan + UBSan) and runs each for a bounded time.
# SONDREL_FUZZ_SECONDS sets the time per target (default: 60 s, 25 s on machines with < 4 cores).
# Fails on a crash, a leak or a sanitizer report; prints executions and crashes per target.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-fuzz"
jobs=$(nproc 2>/dev/null || echo 2)
default_seconds=60
((jobs >= 4)) || default_seconds=25
seconds=${SONDREL_FUZZ_SECONDS:-$default_seconds}

bash "$root/tools/setup.sh" fuzz

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tools/sanitizer-suppressions.txt:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen

status=0
for target in "$build"/fuzz/fuzz_*; do
  [[ -x "$target" ]] || continue
  name=$(basename "$target"); name=${name#fuzz_}
  work="$build/fuzz-work/$name"
  rm -rf "$work"; mkdir -p "$work/corpus" "$work/artifacts"
  cp -r "$root/tests/fuzz/corpus/$name/." "$work/corpus/" 2>/dev/null || true
  log="$work/log.txt"
  if "$target" -max_total_time="$seconds" -rss_limit_mb=4096 -timeout=20 -print_final_stats=1 \
       -artifact_prefix="$work/artifacts/" "$work/corpus" >"$log" 2>&1; then
    result=ok
  else
    result=FAILED; status=1
  fi
  execs=$(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}' || true)
  crashes=$(find "$work/artifacts" -type f | wc -l)
  echo "fuzz $name: ${execs:-0} executions, $crashes crashes ($result)"
  if [[ $result != ok ]]; then
    tail -n 40 "$log"
  fi
done
exit $status
