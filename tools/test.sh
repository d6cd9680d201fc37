#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test under Wine.
# Extra arguments go to ctest (e.g. -R engine).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${OX_BUILD_DIR:-$root/build}"

bash "$root/tools/deps.sh"
# A machine with one or two CPUs runs every test slower: its deadlines are doubled unless told.
if [ -z "${OX_TEST_SLOWDOWN:-}" ] && [ "$(nproc)" -le 2 ]; then
  export OX_TEST_SLOWDOWN=2
fi
bash "$root/tools/build.sh"

source "$root/tools/wine-session.sh"
source "$root/tools/cups-session.sh"
trap 'wine_session_stop; cups_session_stop' EXIT
cups_session_start "$build"
wine_session_start "$build"
wine_desktops_start "$build"
rc=0
ctest --test-dir "$build" --output-on-failure --no-tests=error -j "${OX_JOBS:-$(nproc)}" \
  --resource-spec-file "$build/desktops.json" "$@" || rc=$?
# Where the time went: the ten slowest tests of this run.
python3 "$root/tools/slowest-tests.py" "$build" 10 || true
# On a failure, the failed checks once more at the end, where a shortened log still shows them.
if [ "$rc" -ne 0 ]; then
  python3 "$root/tools/failure-summary.py" "$build" || true
fi
exit "$rc"
