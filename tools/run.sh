#!/usr/bin/env bash
# Installs what is missing, builds the program and what it loads (not the test programs) and runs it on the local data directory
# ./data (or $OX_DATA_DIR): the program's setting "MainPath" is set to it, "CurrentUser" to
# $OX_USER ("Benutzer") and "CurrentRghts" to $OX_RIGHTS (all rights, "FFFFTTTT") when none is set. With DISPLAY set the
# program appears on that display, otherwise on a virtual one (Xvfb). While the program does not
# exist yet, it lists what was built. OX_RUN_CPUS (a taskset list, e.g. 0) runs the session (virtual
# display, wineserver, OX) on those CPUs once the build is done, "all" on every CPU; unset, a few
# hundred event round trips between two CPUs and on one CPU decide (tools/cpu-wake.py): where waking
# another CPU costs more than three times a wake-up on the same one (a virtual machine whose idle
# CPUs halt at once), the session runs on one CPU, elsewhere on every CPU; it says what it measured
# and chose: see "Running OX" in README.md.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${OX_BUILD_DIR:-$root/build}"
data="${OX_DATA_DIR:-$root/data}"

bash "$root/tools/deps.sh"
bash "$root/tools/build.sh" ox_program
mkdir -p "$data"

if [ ! -f "$build/bin/OX.exe" ]; then
  echo
  echo "OX.exe is not built yet. Deliverables and stand-ins built in $build/bin:"
  for f in OX.exe vlDB07.dll VL32T1.dll vlUT11.dll vlCT11.dll VLPA05/VLPA05.DLL; do
    [ -f "$build/bin/$f" ] && echo "  $f"
  done
  exit 0
fi

data="$(cd "$data" && pwd)"
cpus="${OX_RUN_CPUS:-}"
if [ -z "$cpus" ]; then
  # Measured, not read from one kernel setting: event round trips between two CPUs against those on
  # one CPU (tools/cpu-wake.py); where the former cost more than three times the latter, the
  # session runs on one CPU.
  wake="$(python3 "$root/tools/cpu-wake.py" --choose)"
  echo "${wake%$'\n'*}"
  cpus="${wake##*$'\n'}"
  if [ "$cpus" = all ]; then
    echo "OX runs on every CPU this script may use (OX_RUN_CPUS=<a CPU> to choose one)."
  else
    echo "Waking another CPU is dear here: OX runs on CPU $cpus (OX_RUN_CPUS=all: on every CPU)."
  fi
fi
if [ -n "$cpus" ] && [ "$cpus" != all ]; then
  taskset -p -c "$cpus" $$ >/dev/null
fi
# The program's own prefix (build/wineprefix-run), apart from the tests' one.
export OX_WINE_PREFIX=wineprefix-run OX_NO_ALLOCATOR_PREFIXES=1
source "$root/tools/wine-session.sh"
if [ -n "${DISPLAY:-}" ]; then
  export OX_KEEP_DISPLAY=1
  # the display's own tray (if it has one) holds OX's icon
  export OX_WINE_VIRTUAL_DESKTOP=
else
  unset OX_KEEP_DISPLAY
  # The virtual display has no tray: a Wine desktop as large as the display, whose taskbar holds
  # OX's tray icon at its right end (tools/wine-session.sh, wine_virtual_desktop).
  export OX_WINE_VIRTUAL_DESKTOP=1280x1024
fi
# One session of the prefix at a time: a second one would stop the first one's wineserver, and
# with it that OX and whatever its open windows hold.
running="$build/wineprefix-run.pid"
other="$(cat "$running" 2>/dev/null || true)"
if [ -n "$other" ] && [ "$other" != $$ ] && grep -qa 'run\.sh' "/proc/$other/cmdline" 2>/dev/null; then
  echo "OX already runs from tools/run.sh (process $other, display $(cat "$build/wineprefix-run/.ox-display" 2>/dev/null || echo '?')):" >&2
  echo "  end it there (Datei > Beenden) before starting it again." >&2
  exit 1
fi
echo $$ >"$running"
trap 'wine_session_stop; rm -f "$running"' EXIT
wine_session_start "$build"
if [ -z "${OX_KEEP_DISPLAY:-}" ]; then
  echo "No DISPLAY set: OX runs on the virtual display $DISPLAY (it ends with OX), on a Wine desktop"
  echo "  whose taskbar at the bottom holds OX's tray icon at its right end."
  echo "  a screenshot:  DISPLAY=$DISPLAY import -window root ox.png"
fi
LC_ALL=de_DE.UTF-8 "$WINE64" reg add 'HKCU\Software\velmar\chronivo\Settings' /v MainPath /t REG_SZ \
  /d "$(winepath_of "$data")" /f >/dev/null
# Entries belong to the current user: without one the program cannot make any. A first start
# gets $OX_USER (default "Benutzer"); a name set before is kept.
if ! LC_ALL=de_DE.UTF-8 "$WINE64" reg query 'HKCU\Software\velmar\chronivo\Settings' /v CurrentUser 2>/dev/null |
    grep -q 'REG_SZ[[:space:]]*[^[:space:]]'; then
  LC_ALL=de_DE.UTF-8 "$WINE64" reg add 'HKCU\Software\velmar\chronivo\Settings' /v CurrentUser /t REG_SZ \
    /d "${OX_USER:-Benutzer}" /f >/dev/null
fi
# The user of a first start may do everything (see "Rights" in README.md): rights set before are kept.
if ! LC_ALL=de_DE.UTF-8 "$WINE64" reg query 'HKCU\Software\velmar\chronivo\Settings' /v CurrentRghts 2>/dev/null |
    grep -q 'CurrentRghts'; then
  LC_ALL=de_DE.UTF-8 "$WINE64" reg add 'HKCU\Software\velmar\chronivo\Settings' /v CurrentRghts /t REG_SZ \
    /d "${OX_RIGHTS:-FFFFTTTT}" /f >/dev/null
fi
cd "$data"
LC_ALL=de_DE.UTF-8 "$WINE64" "$build/bin/OX.exe" "$@"
