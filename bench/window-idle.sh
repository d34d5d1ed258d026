#!/usr/bin/env bash
# bench/window-idle.sh EXE KX5-SIM WORKDIR [SECONDS]: the window's start time and its CPU while logged in
# and idle, measured the same way for the Windows window (EXE ending in .exe, under wine in its desktop on
# Xvfb) and for the Linux window (under openbox on Xvfb). kx5-sim on a pseudo-terminal is the device
# (COM5 under wine); the window starts with --connect and --state-file.
# Start: from the launch to the window mapped (xdotool) and to its first state file.
# Idle: utime+stime of the program (and of wineserver) from /proc/PID/stat over SECONDS (60) once logged in.
# NOSTATE=1: without --state-file, whose read-back of every control twice a second costs CPU of its own;
# the login (about 2-3 s with --connect) is then given 10 s, not seen.
set -euo pipefail
exe=$1 sim=$2 work=$3 seconds=${4:-60}
mkdir -p "$work"
work=$(cd "$work" && pwd)
windows=1
[[ $exe == *.exe ]] || windows=""
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export LANG=C.UTF-8 LC_ALL=C.UTF-8 HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local
mkdir -p "$HOME"
wine=/usr/lib/wine/wine64 server=/usr/lib/wine/wineserver64
state=$work/state.txt
pids=()
cleanup() {
  [[ -z $windows ]] || "$server" -k >/dev/null 2>&1 || true
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
}
trap cleanup EXIT
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")
"$sim" >"$work/sim.out" 2>"$work/sim.err" </dev/null &
pids+=($!)
for _ in $(seq 50); do [[ -s $work/sim.out ]] && break; sleep 0.1; done
pty=$(head -1 "$work/sim.out")
if [[ -n $windows ]]; then
  if [[ ! -d $WINEPREFIX ]]; then
    "$wine" wineboot --init >"$work/wineboot.log" 2>&1
    "$server" -w
  fi
  "$server" -f -p >"$work/wineserver.log" 2>&1 &
  pids+=($!)
  "$wine" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
  "$wine" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1366x768 /f >/dev/null 2>&1
  ln -sfn "$pty" "$WINEPREFIX/dosdevices/com5"
  launch=("$wine" "$exe" --port COM5 --settings "Z:${work//\//\\}\\settings.ini")
  [[ -n ${NOSTATE:-} ]] || launch+=(--state-file "Z:${state//\//\\}")
else
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  pids+=($!)
  export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$work/run
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  sleep 1
  launch=("$exe" --port "$pty" --settings "$work/settings.ini")
  [[ -n ${NOSTATE:-} ]] || launch+=(--state-file "$state")
fi
rm -f "$state"
ms() { echo $((($(date +%s%N) - started) / 1000000)); }
started=$(date +%s%N)
"${launch[@]}" --connect >"$work/program.out" 2>&1 &
program=$!
pids+=($program)
# Looked for every 20 ms (xdotool's own --sync looks every half second).
until xdotool search --onlyvisible --name '^KX-5 Konfig' >/dev/null 2>&1; do sleep 0.02; done
mapped=$(ms)
if [[ -z ${NOSTATE:-} ]]; then
  until [[ -s $state ]]; do sleep 0.01; done
  first=$(ms)
  until grep -qP '^SAME\tMain.Edit_logon\ttext\tZALOGOWANY' "$state" 2>/dev/null; do sleep 0.1; done
  logged=$(ms)
else
  sleep 10
  first="(none)" logged="(not seen)"
fi
# Under wine the launcher ends once the program runs as a process of its own, named by its command line.
if [[ -n $windows ]]; then
  program=""
  for p in $(pgrep -f 'kx5-konfig\.exe'); do
    line=$(tr '\0' ' ' <"/proc/$p/cmdline" 2>/dev/null) || continue
    [[ $line == *"$(basename "$work")"* && $line != *window-idle* && $line != *wine64* ]] && program=$p
  done
  [[ -n $program ]] || { echo "window-idle: the program's process is not found" >&2; exit 1; }
fi
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
serverpid=""
[[ -z $windows ]] || serverpid=$(pgrep -n -f "^$server" || true)
sleep 5  # the login's own work done
a=$(ticks "$program") s1=0
[[ -z $serverpid ]] || s1=$(ticks "$serverpid")
sleep "$seconds"
b=$(ticks "$program") s2=0
[[ -z $serverpid ]] || s2=$(ticks "$serverpid")
hz=$(getconf CLK_TCK)
echo "window-idle: $(basename "$exe"): mapped after $mapped ms, first state file after $first ms, logged in after $logged ms"
awk -v d=$((b - a)) -v hz="$hz" -v s="$seconds" 'BEGIN { printf "window-idle: program %.2f %% of a core over %d s (%d ticks)\n", 100 * d / hz / s, s, d }'
[[ -z $serverpid ]] || awk -v d=$((s2 - s1)) -v hz="$hz" -v s="$seconds" 'BEGIN { printf "window-idle: wineserver %.2f %% of a core\n", 100 * d / hz / s }'
