#!/bin/sh
# Backend of the test print queues (tools/cups-session.sh): writes each job's PostScript as PDF to
# the queue's folder beside the server's configuration, <cups>/out/<queue>/job_<id>.pdf. The file
# appears whole (written beside it, then renamed); a failed conversion leaves nothing and fails
# the job.
#   ox-pdf job user title copies options [file]
if [ $# -eq 0 ]; then
  echo 'direct ox-pdf "Unknown" "PDF file of the test queues"'
  exit 0
fi
job="$1"
queue="${PRINTER:-unknown}"
conf="${CUPS_SERVERROOT:?}"
out="$(dirname "$conf")/out/$queue"
mkdir -p "$out" || exit 1
tmp="$out/.job_$job.part"
convert() { gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile="$tmp" "$@" >/dev/null 2>&1; }
if [ $# -ge 6 ]; then convert "$6" </dev/null; else convert -; fi && [ -s "$tmp" ] && chmod 0644 "$tmp" && mv -f "$tmp" "$out/job_$job.pdf" && exit 0
rm -f "$tmp"
echo "ERROR: conversion to PDF failed" >&2
exit 1
