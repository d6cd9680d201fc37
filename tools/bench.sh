#!/usr/bin/env bash
# Builds and runs the benchmarks under Wine; figures go to stdout. Arguments: benchmark names
# (default: every bench_* program); OX_BENCH_ARGS, if set, is passed to each of them.
# OX_BENCH_CPUS (a taskset list, e.g. 1) runs the whole session on those CPUs: the virtual display,
# the wineserver, the benchmarks and what they start (the build before it runs on all of them).
# OX_BENCH_BASE names the build the benchmarks that start OX.exe compare with: its program folder
# (a Windows path, or a folder of this machine), or a commit, whose program is then built once
# into build/base-<commit>/ (the release folder of a build of that tree) and named to them.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${OX_BUILD_DIR:-$root/build}"
bash "$root/tools/deps.sh"
# Named benchmarks: only they and what they depend on are built (the program among them).
bash "$root/tools/build.sh" "$@"
if [ -n "${OX_BENCH_BASE:-}" ] && [[ "$OX_BENCH_BASE" != [A-Za-z]:* ]]; then
  if [ -d "$OX_BENCH_BASE" ]; then
    base="$(cd "$OX_BENCH_BASE" && pwd)"
  else
    commit="$(git -C "$root" rev-parse --verify "$OX_BENCH_BASE^{commit}")"
    base="$build/base-${commit:0:12}"
    if [ ! -f "$base/build/release/OX.exe" ]; then
      echo "== the base: $commit built into $base"
      rm -rf "$base/src"
      mkdir -p "$base/src"
      git -C "$root" archive "$commit" | tar -x -C "$base/src"
      OX_BUILD_DIR="$base/build" bash "$base/src/tools/build.sh" ox_program ox_program_release >/dev/null
    fi
    base="$base/build/release"
  fi
  export OX_BENCH_BASE="Z:${base//\//\\}"
fi
if [ -n "${OX_BENCH_CPUS:-}" ]; then
  taskset -p -c "$OX_BENCH_CPUS" $$ >/dev/null
fi
# What a wake-up across CPUs costs here (what tools/run.sh decides its CPUs by).
python3 "$root/tools/cpu-wake.py"
source "$root/tools/wine-session.sh"
source "$root/tools/cups-session.sh"
trap 'wine_session_stop; cups_session_stop' EXIT
cups_session_start "$build"
wine_session_start "$build"
cd "$build/bin"
names=("$@")
[ ${#names[@]} -eq 0 ] && names=($(ls bench_*.exe | sed 's/\.exe$//'))
for b in "${names[@]}"; do
  echo "== $b"
  # Benchmarks outside the default build (those that fetch another system's source) are built
  # when asked for.
  cmake --build "$build" --target "$b" ${OX_JOBS:+-j "$OX_JOBS"} >/dev/null
  # A benchmark with a driver of the same name in bench/ runs through it (comparisons with
  # another system in the same run).
  if [ -f "$root/bench/$b.py" ]; then
    LC_ALL=de_DE.UTF-8 OX_BIN="$build/bin" OX_WINE="$WINE64" /usr/bin/python3 "$root/bench/$b.py"
  else
    LC_ALL=de_DE.UTF-8 "$WINE64" "./$b.exe" ${OX_BENCH_ARGS:-}
  fi
done
