#!/usr/bin/env bash
# on-screen.sh WINE WINESERVER EXE WORK: runs EXE under wine on a screen of its own (xvfb-run), in a
# copy of the suites' prefix with a wine server of its own: the suites' server has no screen, and
# a window made through it fails.
set -euo pipefail
wine=$1 server=$2 exe=$3 work=$4
rm -rf "$work"
mkdir -p "$work"
cp -a "$WINEPREFIX" "$work/prefix"
export WINEPREFIX=$work/prefix
status=0
xvfb-run -a "$wine" "$exe" || status=$?
"$server" -k 2>/dev/null || true
rm -rf "$work"
exit "$status"
