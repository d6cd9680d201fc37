# Sourced by the test script: a private print server for a build tree, so that Windows programs
# under Wine print to real queues whose output the tests can read.
#   cups_session_start <build-dir>   starts cupsd with configuration, spool, logs and output under
#                                    <build-dir>/cups, listening only on a local socket, with the
#                                    queues OX-PDF (the default) and OX-PDF-2; exports CUPS_SERVER
#                                    (libcups, and so Wine, use it) and OX_CUPS_OUT
#   cups_session_stop                stops that cupsd
# Nothing of the system's print configuration is read or changed. The queues use the PDF printer
# description of printer-driver-cups-pdf and a backend of their own (tools/cups-pdf-backend.sh)
# that turns each job with Ghostscript into <build-dir>/cups/out/<queue>/job_<id>.pdf.
# When cupsd is missing or does not start, a warning is printed and the tests that need a queue
# skip themselves.

cups_session_start() {
  local build
  build="$(cd "$1" && pwd)"
  local root="$build/cups"
  local cupsd=/usr/sbin/cupsd ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd
  local tools; tools="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
  unset CUPS_SERVER OX_CUPS_OUT OX_CUPS_ROOT
  if [ ! -x "$cupsd" ] || [ ! -f "$ppd" ] || ! command -v gs >/dev/null; then
    echo "cups-session: cupsd, the cups-pdf printer description or ghostscript missing: print queue tests skip" >&2
    return 0
  fi
  cups_session_stop_dir "$root"
  rm -rf "$root"
  mkdir -p "$root"/{conf/ppd,spool/tmp,cache,state,log,out/OX-PDF,out/OX-PDF-2,bin}
  # The socket path must fit a socket address (108 bytes): a long build path gets one in /tmp.
  local socket="$root/cupsd.sock"
  if [ ${#socket} -gt 100 ]; then
    socket="$(mktemp -u /tmp/ox-cups-XXXXXX.sock)"
  fi
  echo "$socket" >"$root/socket-path"
  # The server's programs: the system's filters and helpers, and the backend of these queues.
  local dir
  for dir in filter daemon cgi-bin monitor notifier driver; do
    [ -e "/usr/lib/cups/$dir" ] && ln -s "/usr/lib/cups/$dir" "$root/bin/$dir"
  done
  mkdir -p "$root/bin/backend"
  # A backend owned by root and readable only by it runs as root (and so may write the output
  # folder whoever owns it); otherwise it runs as the server's user.
  install -m 0700 "$tools/cups-pdf-backend.sh" "$root/bin/backend/ox-pdf"
  chmod -R a+rwX "$root/out" "$root/spool" 2>/dev/null || true
  cat >"$root/conf/cups-files.conf" <<EOF
ServerRoot $root/conf
RequestRoot $root/spool
TempDir $root/spool/tmp
CacheDir $root/cache
StateDir $root/state
ServerBin $root/bin
DataDir /usr/share/cups
DocumentRoot /usr/share/cups/doc-root
ErrorLog $root/log/error_log
AccessLog $root/log/access_log
PageLog $root/log/page_log
FileDevice No
Sandboxing Relaxed
SystemGroup root
EOF
  cat >"$root/conf/cupsd.conf" <<EOF
Listen $socket
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
MaxJobs 0
PreserveJobHistory No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
  "$cupsd" -f -c "$root/conf/cupsd.conf" -s "$root/conf/cups-files.conf" </dev/null >>"$root/log/start.log" 2>&1 &
  echo $! >"$root/cupsd.pid"
  export OX_CUPS_ROOT="$root" CUPS_SERVER="$socket"
  local i
  for i in $(seq 1 100); do
    [ -S "$socket" ] && lpstat -r >/dev/null 2>&1 && break
    sleep 0.1
  done
  if ! lpstat -r >/dev/null 2>&1; then
    echo "cups-session: cupsd did not start (see $root/log): print queue tests skip" >&2
    cups_session_stop_dir "$root"
    unset CUPS_SERVER OX_CUPS_ROOT
    return 0
  fi
  local queue
  for queue in OX-PDF OX-PDF-2; do
    lpadmin -p "$queue" -E -v "ox-pdf:/$queue" -P "$ppd" -o printer-error-policy=abort-job 2>>"$root/log/start.log"
  done
  lpadmin -d OX-PDF 2>>"$root/log/start.log"
  export OX_CUPS_OUT="$root/out"
}

# Stops the cupsd of a build's cups folder (the one its pid file names), if it still runs.
cups_session_stop_dir() {
  local root="$1" pid
  pid="$(cat "$root/cupsd.pid" 2>/dev/null || true)"
  if [ -n "$pid" ] && tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q "cupsd .*$root/conf/"; then
    kill "$pid" 2>/dev/null || true
    local i
    for i in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  fi
  rm -f "$root/cupsd.pid"
  local socket; socket="$(cat "$root/socket-path" 2>/dev/null || true)"
  case "$socket" in /tmp/ox-cups-*) rm -f "$socket" ;; esac
}

cups_session_stop() {
  [ -n "${OX_CUPS_ROOT:-}" ] && cups_session_stop_dir "$OX_CUPS_ROOT"
  unset CUPS_SERVER OX_CUPS_OUT OX_CUPS_ROOT
}
