#!/usr/bin/env bash
# on-screen.sh WINE WINESERVER EXE WORK: runs EXE under wine on a screen of its own (xvfb-run), in a
# copy of the suites' prefix with a wine server of its own: the suites' server has no screen, and
# a window made through it fails.
set -euo pipefail
wine=$1 server=$2 exe=$3 work=$4
rm -rf "$work"
mkdir -p "$work"
mkdir -p "$work/prefix"
# Without the users' temporary folders, where the suites running beside this one make and remove
# their scratch files while the copy is made; each comes back empty. Tar's 1 is a file that changed
# as it was read (a suite's log), which the copy can do without.
tar -C "$WINEPREFIX" --exclude='./drive_c/users/*/Temp' --warning=no-file-changed -cf - . |
  tar -C "$work/prefix" -xf - || [[ ${PIPESTATUS[0]} == 1 ]]
for home in "$work"/prefix/drive_c/users/*/; do mkdir -p "$home/Temp"; done
export WINEPREFIX=$work/prefix
status=0
xvfb-run -a "$wine" "$exe" || status=$?
"$server" -k 2>/dev/null || true
rm -rf "$work"
exit "$status"
