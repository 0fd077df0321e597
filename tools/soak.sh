#!/usr/bin/env bash
# Runs the whole suite many times on a loaded machine, to find the tests whose outcome depends on
# the machine's speed: a CPU stressor with twice as many workers as cores, and the suite itself
# as many tests at a time as there are cores. Prints, per build, each failed test with how often
# it failed and the first lines of each failure. Fails when any test failed once.
# Usage: tools/soak.sh [--cpus LIST] N [preset...]
#   N        how many times the suite runs in each build
#   preset   the builds to run in: default (the normal one) and/or sanitize; default: default
#   --cpus   runs everything (the stressor too) on these cores only, e.g. --cpus 0,1
# Each run's CTest output and JUnit file are kept in build/soak/<time>/.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

cpus=""
if [[ ${1:-} == --cpus ]]; then
  cpus=${2:?--cpus needs a list of cores, e.g. 0,1}
  shift 2
fi
runs=${1:?usage: tools/soak.sh [--cpus LIST] N [preset...]}
shift
presets=("$@")
((${#presets[@]})) || presets=(default)
for p in "${presets[@]}"; do
  [[ $p == default || $p == sanitize ]] || { echo "soak: unknown build '$p' (default, sanitize)" >&2; exit 2; }
done

source "$root/tools/suite-env.sh"
bash "$root/tools/install-deps.sh" soak
# The sanitizer build takes its course and posters from the normal build.
bash "$root/tools/setup.sh" default
for p in "${presets[@]}"; do
  [[ $p == default ]] || bash "$root/tools/setup.sh" "$p"
done

pin=()
if [[ -n $cpus ]]; then
  pin=(taskset -c "$cpus")
  cores=$(taskset -c "$cpus" nproc)
else
  cores=$(nproc)
fi

logs=$root/build/soak/$(date -u +%Y%m%d-%H%M%S)
mkdir -p "$logs"
"${pin[@]}" stress-ng --cpu $((2 * cores)) --quiet &
stressor=$!
trap 'kill "$stressor" 2>/dev/null || true; wait "$stressor" 2>/dev/null || true' EXIT
echo "soak: $runs runs of ${presets[*]} on $cores cores${cpus:+ ($cpus)}, $((2 * cores)) CPU stressors; logs in $logs"

for ((i = 1; i <= runs; i++)); do
  for p in "${presets[@]}"; do
    start=$SECONDS
    result=passed
    (suite_env "$p" && cd "$root" &&
      "${pin[@]}" ctest --preset "$p" -j "$cores" --timeout "$(suite_timeout "$p")" \
        --output-junit "$logs/$p-$i.xml" >"$logs/$p-$i.log" 2>&1) || result=failed
    echo "soak: run $i of $runs, $p: $result ($((SECONDS - start)) s)"
  done
done

kill "$stressor" 2>/dev/null || true
python3 - "$logs" "$runs" "${presets[@]}" <<'PY'
import re, sys, xml.etree.ElementTree as ET
from pathlib import Path

logs, runs, presets = Path(sys.argv[1]), int(sys.argv[2]), sys.argv[3:]
# The lines that say what went wrong; the first few output lines when none of them is there.
telling = re.compile(r"FAIL!|FAIL:|Loc: |Actual|Expected|ERROR: |Timeout|Segmentation|SUMMARY:|runtime error")
total = 0
for preset in presets:
    failed = {}
    for run in range(1, runs + 1):
        path = logs / f"{preset}-{run}.xml"
        if not path.exists():
            failed.setdefault("(the suite did not run)", []).append((run, []))
            continue
        # How CTest saw each failed test end: Failed, Timeout, a signal, ...
        log = (logs / f"{preset}-{run}.log").read_text(errors="replace")
        ends = dict(re.findall(r"Test +#\d+: (\S+) \.+\s*\*+(.+?) +[\d.]+ sec", log))
        for case in ET.parse(path).getroot().iter("testcase"):
            if case.get("status") in ("run", "disabled", "notrun") and case.find("failure") is None:
                continue
            out = (case.findtext("system-out") or "").splitlines()
            lines = [l.strip() for l in out if telling.search(l)][:6] or [l.strip() for l in out[-4:]]
            name = case.get("name")
            lines.insert(0, f"{ends.get(name, 'Failed')} after {float(case.get('time', 0)):.0f} s")
            failed.setdefault(name, []).append((run, lines))
    count = sum(len(v) for v in failed.values())
    total += count
    print(f"soak summary, {preset}: {runs} runs, {count} failures" + (":" if count else ""))
    for name, hits in sorted(failed.items()):
        print(f"  {name}: failed {len(hits)} of {runs} (runs {', '.join(str(r) for r, _ in hits)})")
        for run, lines in hits:
            print(f"    run {run}:")
            for l in lines:
                print(f"      {l}")
sys.exit(1 if total else 0)
PY
