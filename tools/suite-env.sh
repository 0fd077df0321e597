#!/usr/bin/env bash
# Sourced by tools/test.sh and tools/soak.sh: how the suite of one build is run, so that a soak
# runs the tests exactly as the test command does.
# Every build the test and soak commands make treats a compiler warning as an error.
case " ${SONDREL_CMAKE_ARGS:-} " in
  *" -DSONDREL_WERROR=ON "*) ;;
  *) export SONDREL_CMAKE_ARGS="${SONDREL_CMAKE_ARGS:+$SONDREL_CMAKE_ARGS }-DSONDREL_WERROR=ON" ;;
esac
# suite_timeout <preset>: the per-test upper bound in seconds (an instrumented build is slower).
suite_timeout() {
  case $1 in
    sanitize) echo 600 ;;
    *) echo 300 ;;
  esac
}
# suite_env <preset>: exports the environment the preset's tests run in.
suite_env() {
  [[ $1 == sanitize ]] || return 0
  local root
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  # Whole stacks for every allocation: the suppressions name system libraries, which the fast
  # unwinder cannot always see past.
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=0:fast_unwind_on_malloc=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  export LSAN_OPTIONS="suppressions=$root/tools/sanitizer-suppressions.txt:print_suppressions=0:fast_unwind_on_malloc=0"
}
