# Sourced by the test and run scripts: one Wine session for a build tree.
#   wine_session_start <build-dir>   virtual display, private prefix, persistent wineserver, the
#                                    desktop process started from a keeper program
#   wine_desktops_start <build-dir>  the desktops of the tests that need one of their own (below)
#   wine_session_stop                ends the wineservers and the displays
# The order matters: the display first, the prefix is created (if missing) before the
# persistent server starts (a prefix made under a persistent server can hang COM start-up).
#
# Besides the main prefix each allocator kind of build/allocator-kinds.txt has a prefix of its own,
# build/wineprefix-allocator<kind>, with the registry value HKCU\Software\velmar "Allocator" set to
# the kind and a persistent wineserver (see cmake/OxTesting.cmake). It is a copy of the main prefix
# made after the main prefix was configured: the Windows system folder is shared through hard links
# (nothing writes into those files), everything else is copied.
#
# Desktops: a test that puts windows on the screen, drives the real keyboard and mouse, owns the
# debug channel, registers or serves COM classes or must otherwise run alone in its prefix is given
# one desktop of the session by ctest (resource "desktop", cmake/OxTesting.cmake) and runs on it
# alone, beside the other tests. Desktop <n> is a virtual display of its own with copies of the
# main prefix and of each allocator prefix, build/desktops/<n>/wineprefix[-allocator<kind>], each
# with a persistent wineserver and a desktop process; tests/wine_start.py runs a test's programs
# in the prefix of the same kind on its desktop. OX_DESKTOPS sets their number (default: half
# of ctest's parallel level, 2 to 4); build/desktops.json is the resource file for ctest
# (--resource-spec-file). Every prefix names its display in <prefix>/.ox-display.

WINE64=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver

wine_env() {
  # run.sh keeps a prefix of its own (OX_WINE_PREFIX=wineprefix-run): the settings a person leaves
  # there never reach the tests, and its wineserver is not the tests' one.
  export WINEPREFIX="$1/${OX_WINE_PREFIX:-wineprefix}"
  # Only Wine's diagnostics for the user (e.g. a display it could not open) are said.
  export WINEDEBUG=-all,err+winediag
  export WINEDLLOVERRIDES="mscoree,mshtml="
}

wine_session_start() {
  local build
  build="$(cd "$1" && pwd)"
  wine_env "$build"

  if [ -z "${OX_KEEP_DISPLAY:-}" ]; then
    local dfile; dfile="$(mktemp)"
    Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp >"$dfile" 2>/dev/null &
    OX_XVFB_PID=$!
    local i
    for i in $(seq 1 100); do [ -s "$dfile" ] && break; sleep 0.1; done
    export DISPLAY=":$(head -n1 "$dfile")"
    rm -f "$dfile"
  fi

  if [ ! -f "$WINEPREFIX/.ox-configured" ]; then
    "$WINESERVER" -k 2>/dev/null || true
    LC_ALL=de_DE.UTF-8 "$WINE64" wineboot -i >/dev/null 2>&1
    "$WINESERVER" -w
    local reg="$build/ox-prefix.reg"
    cat >"$reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"
"Decorated"="N"

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\AeDebug]
"Auto"="1"
"Debugger"="false"
REG
    LC_ALL=de_DE.UTF-8 "$WINE64" regedit /S "$(winepath_of "$reg")" >/dev/null 2>&1
    "$WINESERVER" -w
    mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
    cp /usr/share/wine/fonts/{marlett,tahoma,tahomabd}.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
    touch "$WINEPREFIX/.ox-configured"
  fi

  wine_virtual_desktop
  "$WINESERVER" -k 2>/dev/null || true
  "$WINESERVER" -p
  LC_ALL=de_DE.UTF-8 "$WINE64" cmd /c exit >/dev/null 2>&1 || true
  echo "$DISPLAY" >"$WINEPREFIX/.ox-display"
  wine_desktop_keep "$build"

  OX_ALLOCATOR_PREFIXES=()
  OX_DESKTOP_XVFB_PIDS=()
  [ -n "${OX_NO_ALLOCATOR_PREFIXES:-}" ] && return 0
  local kind
  for kind in $(tr ';' ' ' <"$build/allocator-kinds.txt" 2>/dev/null); do
    wine_allocator_prefix_start "$build" "$kind"
  done
}

# Copies the main prefix ($WINEPREFIX) to another one when that is missing or older.
wine_prefix_copy() {
  local prefix="$1"
  if [ ! -f "$prefix/.ox-configured" ] || [ "$WINEPREFIX/.ox-configured" -nt "$prefix/.ox-configured" ]; then
    WINEPREFIX="$prefix" "$WINESERVER" -k 2>/dev/null || true
    rm -rf "$prefix"
    mkdir -p "$prefix/drive_c/windows"
    local entry
    for entry in "$WINEPREFIX"/* "$WINEPREFIX"/drive_c/* "$WINEPREFIX"/drive_c/windows/*; do
      case "$entry" in
        "$WINEPREFIX/drive_c" | "$WINEPREFIX/drive_c/windows") ;;
        "$WINEPREFIX/drive_c/windows/system32" | "$WINEPREFIX/drive_c/windows/syswow64") cp -al "$entry" "$prefix/${entry#"$WINEPREFIX"/}" ;;
        *) cp -a "$entry" "$prefix/${entry#"$WINEPREFIX"/}" ;;
      esac
    done
    cp -a "$WINEPREFIX"/.update-timestamp "$prefix/" 2>/dev/null || true
  fi
}

# A copy of the main prefix with the allocator kind's registry value (kind empty: none), its
# persistent wineserver and desktop process on $DISPLAY.
wine_allocator_prefix_start() {
  local build="$1" kind="$2" prefix="${3:-$1/wineprefix-allocator$2}"
  wine_prefix_copy "$prefix"
  WINEPREFIX="$prefix" "$WINESERVER" -k 2>/dev/null || true
  WINEPREFIX="$prefix" "$WINESERVER" -p
  if [ -n "$kind" ]; then
    WINEPREFIX="$prefix" LC_ALL=de_DE.UTF-8 "$WINE64" reg add 'HKCU\Software\velmar' /v Allocator /t REG_DWORD \
      /d "$kind" /f >/dev/null 2>&1
  else
    WINEPREFIX="$prefix" LC_ALL=de_DE.UTF-8 "$WINE64" cmd /c exit >/dev/null 2>&1 || true
  fi
  touch "$prefix/.ox-configured"
  echo "$DISPLAY" >"$prefix/.ox-display"
  OX_ALLOCATOR_PREFIXES+=("$prefix")
  WINEPREFIX="$prefix" wine_desktop_keep "$build"
}

# The number of desktops: OX_DESKTOPS, else half of ctest's parallel level (OX_JOBS or the CPUs),
# at least 2 and at most 4.
wine_desktop_count() {
  if [ -n "${OX_DESKTOPS:-}" ]; then
    echo "$OX_DESKTOPS"
    return
  fi
  local jobs="${OX_JOBS:-$(nproc)}" n
  n=$((jobs / 2))
  [ "$n" -lt 2 ] && n=2
  [ "$n" -gt 4 ] && n=4
  echo "$n"
}

# Starts a virtual display; prints its name (":<n>") and leaves its process id in the file $2.
wine_display_start() {
  local dfile; dfile="$(mktemp)"
  Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp >"$dfile" 2>/dev/null &
  echo $! >"$1"
  local i
  for i in $(seq 1 100); do [ -s "$dfile" ] && break; sleep 0.1; done
  echo ":$(head -n1 "$dfile")"
  rm -f "$dfile"
}

# The desktops (after wine_session_start): each one's display and prefixes, all started side by
# side; writes build/desktops.json for ctest.
wine_desktops_start() {
  local build count n
  build="$(cd "$1" && pwd)"
  count="$(wine_desktop_count)"
  mkdir -p "$build/desktops"
  local kinds; kinds="$(tr ';' ' ' <"$build/allocator-kinds.txt" 2>/dev/null)"
  local pids=()
  for n in $(seq 1 "$count"); do
    mkdir -p "$build/desktops/$n"
    local display; display="$(wine_display_start "$build/desktops/$n/xvfb.pid")"
    OX_DESKTOP_XVFB_PIDS+=("$(cat "$build/desktops/$n/xvfb.pid")")
    OX_ALLOCATOR_PREFIXES+=("$build/desktops/$n/wineprefix")
    local kind
    for kind in $kinds; do OX_ALLOCATOR_PREFIXES+=("$build/desktops/$n/wineprefix-allocator$kind"); done
    (
      export DISPLAY="$display"
      wine_allocator_prefix_start "$build" "" "$build/desktops/$n/wineprefix"
      for kind in $kinds; do
        wine_allocator_prefix_start "$build" "$kind" "$build/desktops/$n/wineprefix-allocator$kind"
      done
    ) &
    pids+=($!)
  done
  local pid
  for pid in "${pids[@]}"; do wait "$pid" || true; done
  {
    echo '{"version": {"major": 1, "minor": 0}, "local": [{"desktop": ['
    for n in $(seq 1 "$count"); do
      printf '  {"id": "%s", "slots": 1}%s\n' "$n" "$([ "$n" -lt "$count" ] && echo ,)"
    done
    echo ']}]}'
  } >"$build/desktops.json"
  echo "wine-session: $count desktops for the tests that need one of their own" >&2
}

# Starts the desktop process of the prefix from a program whose standard handles are /dev/null and
# that lives until the session ends (tests/DesktopKeeper.cpp). Otherwise the first test to touch
# the desktop starts it, and it keeps that test's output pipe open long after the test ended.
wine_desktop_keep() {
  local keeper="$1/bin/ox_desktop_keeper.exe"
  [ -f "$keeper" ] || return 0
  local ready="$WINEPREFIX/.ox-desktop-ready"
  local try i pid
  for try in 1 2 3; do
    rm -f "$ready"
    LC_ALL=de_DE.UTF-8 "$WINE64" "$keeper" "$(winepath_of "$ready")" </dev/null >/dev/null 2>&1 &
    pid=$!
    # A busy machine may take long to start the desktop process (up to 2 minutes here); then a
    # program of its own creates a window, which fails when Wine gave up on the desktop process.
    for i in $(seq 1 2400); do
      [ -f "$ready" ] && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.05
    done
    if [ -f "$ready" ] && LC_ALL=de_DE.UTF-8 timeout 120 "$WINE64" "$keeper" --check </dev/null >/dev/null 2>&1; then
      rm -f "$ready"
      return 0
    fi
    kill "$pid" 2>/dev/null || true
    echo "wine-session: the desktop of $WINEPREFIX did not start (try $try); the server starts again" >&2
    "$WINESERVER" -k 2>/dev/null || true
    "$WINESERVER" -p
  done
  echo "wine-session: $WINEPREFIX has no desktop; its window tests will fail" >&2
}

winepath_of() { echo "Z:${1//\//\\}"; }

# OX_WINE_VIRTUAL_DESKTOP=<width>x<height> (tools/run.sh on the display it starts itself): the
# prefix's programs run on a Wine desktop of that size with its taskbar, which holds the tray icons
# at its right end. Without it, on a display without a tray of its own, Wine shows the tray icons in
# a window at the display's top left corner ("Wine System Tray"), over the title and the first
# menus of a window there. Set and empty: the prefix's programs run on the display itself again.
# Unset: the prefix keeps what it has (the tests' prefixes never get a desktop of their own).
wine_virtual_desktop() {
  [ -n "${OX_WINE_VIRTUAL_DESKTOP+set}" ] || return 0
  local reg="$WINEPREFIX/ox-desktop.reg"
  if [ -n "$OX_WINE_VIRTUAL_DESKTOP" ]; then
    cat >"$reg" <<REG
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Explorer]
"Desktop"="Default"

[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]
"Default"="$OX_WINE_VIRTUAL_DESKTOP"

[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops\Default]
"EnableShell"=dword:00000001
REG
  else
    cat >"$reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Explorer]
"Desktop"=-

[-HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]
REG
  fi
  LC_ALL=de_DE.UTF-8 "$WINE64" regedit /S "$(winepath_of "$reg")" >/dev/null 2>&1 || true
  "$WINESERVER" -w
  rm -f "$reg"
}

wine_session_stop() {
  "$WINESERVER" -k 2>/dev/null || true
  local prefix
  for prefix in "${OX_ALLOCATOR_PREFIXES[@]}"; do
    WINEPREFIX="$prefix" "$WINESERVER" -k 2>/dev/null || true
  done
  local pid
  for pid in "${OX_DESKTOP_XVFB_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  OX_DESKTOP_XVFB_PIDS=()
  if [ -n "${OX_XVFB_PID:-}" ]; then kill "$OX_XVFB_PID" 2>/dev/null || true; unset OX_XVFB_PID; fi
}
