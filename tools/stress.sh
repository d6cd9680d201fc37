#!/usr/bin/env bash
# Runs the whole suite, or a ctest selection, several times while a load generator keeps the
# CPUs busy, and prints per test: runs, failures and the slowest time.
#   bash tools/stress.sh [-n RUNS] [-l LOADERS] [ctest arguments...]
#     -n RUNS      how many times the selection runs (default 3)
#     -l LOADERS   busy-loop processes beside the tests (default: one per CPU; 0: none, for a
#                  machine that is busy already)
#   e.g. bash tools/stress.sh -n 10 -L desktop    the tests that put windows on the desktop
# OX_JOBS is ctest's parallel level as in tools/test.sh; OX_TEST_SLOWDOWN is passed on unchanged.
# Each run's ctest log and JUnit file go to build/stress/; the summary is build/stress/summary.txt.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${OX_BUILD_DIR:-$root/build}"

runs=3
loaders="$(nproc)"
# -n and -l come first; everything from the first other argument on is ctest's (-L desktop, -R x).
while [ $# -gt 0 ]; do
  case "$1" in
    -n) runs="$2"; shift 2 ;;
    -l) loaders="$2"; shift 2 ;;
    --) shift; break ;;
    *) break ;;
  esac
done

bash "$root/tools/deps.sh"
bash "$root/tools/build.sh"

out="$build/stress"
rm -rf "$out"
mkdir -p "$out"

# The load: busy loops at normal priority, competing with the tests as other work on a shared
# machine does. They end with the script (by their process ids).
load_pids=()
stop_load() {
  local pid
  for pid in "${load_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  load_pids=()
}
# The same sessions as tools/test.sh: the virtual display and wineserver, and the private print
# server the printing tests use (without it they would skip their checks).
source "$root/tools/wine-session.sh"
source "$root/tools/cups-session.sh"
trap 'stop_load; wine_session_stop; cups_session_stop' EXIT
cups_session_start "$build"
wine_session_start "$build"
wine_desktops_start "$build"
for _ in $(seq 1 "$loaders"); do
  bash -c 'while :; do :; done' &
  load_pids+=($!)
done
echo "stress: $runs runs, $loaders busy loops, ctest -j ${OX_JOBS:-$(nproc)} $*"

for run in $(seq 1 "$runs"); do
  started=$(date +%s)
  ctest --test-dir "$build" --no-tests=error -j "${OX_JOBS:-$(nproc)}" --output-on-failure \
    --resource-spec-file "$build/desktops.json" --output-junit "$out/run-$run.xml" "$@" >"$out/run-$run.log" 2>&1 || true
  echo "run $run: $(grep -E 'tests passed|tests failed' "$out/run-$run.log" | tail -1) ($(( $(date +%s) - started )) s)"
done
stop_load

python3 - "$out" "$runs" <<'PY' | tee "$out/summary.txt"
import glob, os, sys
import xml.etree.ElementTree as ET

out, runs = sys.argv[1], int(sys.argv[2])
stats = {}
for path in sorted(glob.glob(os.path.join(out, "run-*.xml"))):
    for case in ET.parse(path).getroot().iter("testcase"):
        name = case.get("name")
        s = stats.setdefault(name, {"runs": 0, "failures": 0, "slowest": 0.0})
        s["runs"] += 1
        if case.get("status") not in ("run", "passed") or case.find("failure") is not None:
            s["failures"] += 1
        s["slowest"] = max(s["slowest"], float(case.get("time") or 0))
width = max([len(n) for n in stats] + [4])
print("%-*s %5s %8s %9s" % (width, "test", "runs", "failures", "slowest"))
for name, s in sorted(stats.items(), key=lambda kv: (-kv[1]["failures"], -kv[1]["slowest"])):
    print("%-*s %5d %8d %8.1fs" % (width, name, s["runs"], s["failures"], s["slowest"]))
failed = sum(s["failures"] for s in stats.values())
print("%d tests, %d runs, %d failures" % (len(stats), runs, failed))
PY
grep -q ', 0 failures$' "$out/summary.txt"
