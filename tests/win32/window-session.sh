#!/usr/bin/env bash
# window-session.sh EXE WORKDIR [WIDTHxHEIGHT] [SHOTS] [short|whole] [KX5-SIM]: kx5-konfig.exe under wine on a
# virtual X screen (Xvfb) in wine's desktop, against --simulate, or with KX5-SIM against that program on COM5
# (a link of the prefix to its pseudo-terminal), used by real input (xdotool: keys, clicks, typing)
# for a whole session: connect and log in, read the configuration, change a telephone and a
# matrix box, write with verify, save and open a .ncf file, download the log, show the chart,
# refuse and then accept deleting the log, log out, close; on COM5 then also the port vanishing while
# logged in (kx5-sim ended) and the reconnect offer once it is back. After each step the window's state,
# read back from its controls (--state-file), must agree with the model in every control.
# SHOTS: a folder that gets screenshots of the window. "short": only up to the configuration read,
# with the window within the screen. Needs wine64, Xvfb, xdotool and xwd.
# EXE without ".exe" is the Linux window, run the same way on the same screen under openbox (COM5 is
# then the simulator's terminal itself): the steps are the same, so that the two can be compared.
# Each step's state is kept as WORKDIR/steps/NN-name.txt.
set -euo pipefail
exe=$1
work=$2
size=${3:-1366x768}
shots=${4:-}
part=${5:-whole}
sim=${6:-}
here=$(cd "$(dirname "$0")" && pwd)
windows=1
[[ $exe == *.exe ]] || windows=""
needed=(Xvfb xdotool xwd)
if [[ -n $windows ]]; then needed+=(/usr/lib/wine/wine64 /usr/lib/wine/wineserver64); else needed+=(openbox); fi
for tool in "${needed[@]}"; do
  command -v "$tool" >/dev/null || { echo "window-session: $tool is missing" >&2; exit 1; }
done
mkdir -p "$work"
work=$(cd "$work" && pwd)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export LANG=C.UTF-8 LC_ALL=C.UTF-8 HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local
mkdir -p "$HOME"
wine=/usr/lib/wine/wine64
server=/usr/lib/wine/wineserver64
state=$work/state.txt
pids=()
cleanup() {
  [[ -z $windows ]] || "$server" -k >/dev/null 2>&1 || true
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
}
trap cleanup EXIT

# A screen of its own and a wine of its own with its desktop at the screen's size.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")
if [[ -n $windows ]]; then
  if [[ ! -d $WINEPREFIX ]]; then
    "$wine" wineboot --init >"$work/wineboot.log" 2>&1
    "$server" -w
  fi
  "$server" -f -p >"$work/wineserver.log" 2>&1 &
  pids+=($!)
  reg() { "$wine" reg add "$1" /v "$2" /d "$3" /f >/dev/null 2>&1; }
  reg 'HKCU\Software\Wine\Explorer' Desktop Default
  reg 'HKCU\Software\Wine\Explorer\Desktops' Default "$size"
  for font in "MS Shell Dlg" "MS Shell Dlg 2" Tahoma; do
    reg 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' "$font" "DejaVu Sans"
  done
  # The chart's legend and the printed pages measure in Arial and Courier New: the fonts of their
  # widths this system has.
  reg 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' Arial "Nimbus Sans"
  reg 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' "Courier New" "Nimbus Mono PS"
else
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  pids+=($!)
  export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$work/run
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  sleep 0.5
fi
# A file's name as the program takes it.
native() { if [[ -n $windows ]]; then echo "Z:${1//\//\\}"; else echo "$1"; fi; }

fail() {
  echo "window-session: $*" >&2
  # What was on the screen, window by window, beside the read-back.
  local n=0
  for id in $(xdotool search --onlyvisible --name "." 2>/dev/null); do
    xwd -id "$id" -silent >"$work/fail.xwd" 2>/dev/null && python3 "$here/xwd2png.py" "$work/fail.xwd" "$work/fail-$((n++)).png" || true
  done
  [[ -f $state ]] && grep -P '^(DIFF|BOX|FILEDIALOG|MENU)|^SAME\tMain\.(PasekStanu|Edit_logon|Edit_status)\ttext' "$state" >&2 || true
  exit 1
}
# Waits until the window's state shows a line matching the Perl pattern.
wait_for() {
  local pattern=$1 seconds=${2:-15}
  for _ in $(seq $((seconds * 10))); do
    [[ -f $state ]] && grep -qP "$pattern" "$state" && return 0
    sleep 0.1
  done
  fail "no '$pattern' within $seconds s"
}
# Every control shows what the model holds: two reads in a row without a difference.
# NAME: the state that agreed is kept as the step's.
steps=$work/steps
stepno=0
agree() {
  local name=${1:-} last=""
  for _ in $(seq 30); do
    sleep 0.6
    if ! grep -q '^DIFF' "$state"; then
      if [[ $last == clean ]]; then
        if [[ -n $name ]]; then
          stepno=$((stepno + 1))
          cp "$state" "$steps/$(printf %02d $stepno)-$name.txt"
        fi
        return 0
      fi
      last=clean
    else
      last=""
    fi
  done
  fail "the window differs from the model: $(grep '^DIFF' "$state" | head -5)"
}
# Clicks the middle of a control, found by its name in the read-back.
click() {
  local r
  r=$(grep -P "^RECT\t$1\t" "$state" | cut -f3) || fail "$1 is not on the screen"
  read -r x y w h <<<"$r"
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
}
key() { xdotool key --clearmodifiers "$@"; }
# Picks a menu's item by its letters: the item's letter only once the menu has dropped down,
# which on a busy machine can take longer than xdotool's pause between two keys. Alt can also
# leave the window in the menu bar's mode with no menu down (seen on a busy two-core machine),
# where the item's letter does nothing: then Esc, and the menu's letter again.
menu() {
  for _ in 1 2 3; do
    key "alt+$1"
    for _ in $(seq 30); do
      sleep 0.1
      grep -q $'^MENU\topen' "$state" && break
    done
    if grep -q $'^MENU\topen' "$state"; then
      key "$2"
      # The read-back is written twice a second: the first one without the menu says it closed.
      for _ in $(seq 30); do
        sleep 0.1
        grep -q $'^MENU\topen' "$state" || return 0
      done
    fi
    key Escape
    sleep 0.3
    key Escape
    sleep 0.5
  done
  fail "the menu $1 and its item $2 could not be picked"
}
shot() {
  [[ -n $shots ]] || return 0
  mkdir -p "$shots"
  local id
  id=$(xdotool search --onlyvisible --name "^KX-5 Konfig" | head -1)
  xwd -id "$id" -silent >"$work/shot.xwd" && python3 "$here/xwd2png.py" "$work/shot.xwd" "$shots/$1.png"
}

# kx5-sim on a pseudo-terminal of its own, COM5 of the prefix linked to it; the device's state
# outlives a restart.
simulator=""
start_sim() {
  : >"$work/sim.out"
  local from=()
  [[ -f $work/device.state ]] && from=(--state "$work/device.state")
  "$sim" --record-gap 0 "${from[@]}" --save-state "$work/device.state" >"$work/sim.out" 2>"$work/sim.err" </dev/null &
  simulator=$!
  pids+=($simulator)
  for _ in $(seq 50); do [[ -s $work/sim.out ]] && break; sleep 0.1; done
  local pty
  pty=$(head -1 "$work/sim.out")
  [[ $pty == /dev/* ]] || fail "kx5-sim did not start: $(cat "$work/sim.err")"
  if [[ -n $windows ]]; then
    mkdir -p "$WINEPREFIX/dosdevices"
    ln -sfn "$pty" "$WINEPREFIX/dosdevices/com5"
  else
    ln -sfn "$pty" "$work/COM5"
  fi
}
settings=$work/settings.ini
roaming=$(echo "$WINEPREFIX"/drive_c/users/*/AppData/Roaming)
rm -f "$state" "$work/sesja.ncf" "$work/device.state" "$settings"
rm -rf "$roaming/KX-5" "$steps"
mkdir -p "$steps"
if [[ -n $sim ]]; then
  # A log of one record of each kind to download: start, GSM, temperature, mains lost and back,
  # alarms high and low and back, battery low and charged (December 2026).
  printf 'log %s\n' "1A 5C 01 08 00 00 00 00" "1A 6C 01 08 01 00 00 00" "1A 4C 01 09 00 00 2C 01" \
    "1A 7C 02 03 0F 00 00 00" "1A 8C 02 03 2F 00 00 00" "1A BC 03 0E 00 00 54 01" "1A CC 03 0E 1E 00 2C 01" \
    "1A DC 04 02 00 00 C8 00" "1A CC 04 06 00 00 FA 00" "1A 9C 05 0A 00 00 00 00" "1A AC 05 12 00 00 00 00" \
    >"$work/device.state"
  start_sim
  port=COM5
  [[ -n $windows ]] || port=$work/COM5
  args=(--port "$port" --settings "$(native "$settings")")
else
  args=(--simulate)
fi
started=$(date +%s%N)
launch=("$exe")
[[ -z $windows ]] || launch=("$wine" "$exe")
"${launch[@]}" "${args[@]}" --state-file "$(native "$state")" >"$work/program.out" 2>"$work/program.err" &
program=$!
pids+=($program)
wait_for $'^SAME\tMain.Button_polacz\tenabled\t1' 30
echo "window-session: first read-back after $((($(date +%s%N) - started) / 1000000)) ms"
agree start

key alt+c
wait_for $'^SAME\tMain.Edit_logon\ttext\tZALOGOWANY'
key alt+k
wait_for $'^SAME\tMain.BoxTelefony\tvisible\t1'
menu d o
wait_for $'^SAME\tMain.PasekStanu\ttext\tKonfiguracja odczytana' 30
agree config-read
shot "config-$size"
# The window within the screen, whatever its size; its groups scroll when they do not fit.
read -r _ _ ww wh <<<"$(grep -P '^RECT\tMain\t' "$state" | cut -f3)"
(( ww <= ${size%x*} && wh <= ${size#*x} )) || fail "the window is $ww x $wh on a screen of $size"
# Types a file's name into the open file dialog and confirms it; Enter once more when the first
# one only closed the list of names the dialog completes from.
choose() {
  wait_for $'^FILEDIALOG\topen\t'"$1"
  sleep 1.5
  xdotool type --delay 20 "$(native "$work/$2")"
  key Return
  for _ in $(seq 30); do grep -qP $'^FILEDIALOG\tchosen\t'"$1"$'\t' "$state" && ! grep -qP $'^FILEDIALOG\topen' "$state" && return 0; sleep 0.1; done
  key Return
  wait_for $'^FILEDIALOG\tchosen\t'"$1"$'\t'
}

if [[ $part == short ]]; then
  if [[ -z $sim && -n $windows ]]; then
    # A file saved on the simulator: its folder is not kept for the user.
    click Main.SpeedButton1
    choose save sesja.ncf
    for _ in $(seq 50); do [[ -s $work/sesja.ncf ]] && break; sleep 0.1; done
    [[ -s $work/sesja.ncf ]] || fail "no sesja.ncf was saved"
    sleep 1
    [[ ! -e $roaming/KX-5 ]] || fail "the simulated run wrote $(ls -R "$roaming/KX-5")"
  fi
  key alt+F4
  wait "$program" || fail "the program ended with $?"
  echo "window-session: the window fits $size"
  exit 0
fi

# A telephone typed over the one read, and a box of the notification matrix ticked.
click Main.Edit_Tel1
key ctrl+a
xdotool type --delay 30 "600100200"
wait_for $'^SAME\tMain.Edit_Tel1\ttext\t600100200$'
click Main.BoxIN1T1
wait_for $'^SAME\tMain.BoxIN1T1\tchecked\t1'
agree changed

menu d z
wait_for $'^SAME\tMain.PasekStanu\ttext\tZapis sprawdzony' 60
agree written

# Answers the message box that says TEXT with KEY (Return: its default); ANSWER is what it must
# come to. A key sent while the box is still taking the focus is lost: sent again then.
answer() {
  wait_for $'^BOX\topen\t'"$1"
  for _ in $(seq 10); do
    sleep 0.5
    key "$2"
    for _ in $(seq 10); do
      grep -qP $'^BOX\topen\t'"$1" "$state" || break
      sleep 0.1
    done
    grep -qP $'^BOX\topen\t'"$1" "$state" || break
  done
  wait_for $'^BOX\tanswered\t'"$1"$'[^\t]*\t'"$3"'$'
}

# Saved as a .ncf file through the save dialog, then opened again through the open dialog.
click Main.SpeedButton1
choose save sesja.ncf
for _ in $(seq 50); do [[ -s $work/sesja.ncf ]] && break; sleep 0.1; done
[[ -s $work/sesja.ncf ]] || fail "no sesja.ncf was saved"
click Main.SpeedButton2
choose open sesja.ncf
answer 'Odczytano plik konfiguracji' Return OK
agree opened

# The log downloaded, shown as a chart, then deleted: Enter keeps it ("Nie" is the default), "Tak" deletes it.
key alt+b
wait_for $'^SAME\tMain.trm\tlines\t[0-9]{2,}' 30
wait_for $'^SAME\tMain.ButtonPobierz\tenabled\t1' 240
agree log
shot log
key alt+w
sleep 1
shot chart
key alt+t
click Main.ButtonKasuj
answer 'Czy skasować rejestr zdarzeń' Return Nie
click Main.ButtonKasuj
answer 'Czy skasować rejestr zdarzeń' alt+t Tak
answer 'Rejestr zdarzeń skasowany' Return OK
agree deleted

key alt+r
answer 'Wylogowano ze KX-5' Return OK
wait_for $'^SAME\tMain.Edit_logon\ttext\tWYLOGOWANY'
agree logged-out

if [[ -n $sim ]]; then
  # The folder of the .ncf file is kept in the settings file the command line named.
  grep -q '^Configuration=' "$settings" 2>/dev/null ||
    fail "the settings file keeps no folder: $(cat "$settings" 2>/dev/null)"
  # The port goes while logged in: a message in Polish, the window logged out, waiting for it.
  key alt+c
  wait_for $'^SAME\tMain.Edit_logon\ttext\tZALOGOWANY' 30
  # As a pulled-out adapter's device goes: the link too, so that no other terminal takes its place.
  kill "$simulator"
  wait "$simulator" || true
  if [[ -n $windows ]]; then rm -f "$WINEPREFIX/dosdevices/com5"; else rm -f "$work/COM5"; fi
  wait_for $'^BOX\topen\tPort COM niedostępny' 15
  grep -qF "Utracono połączenie z portem $port." "$state" || fail "the message does not name the lost port"
  key Return
  wait_for $'^BOX\tanswered\tPort COM niedostępny' 10
  wait_for $'^SAME\tMain.Edit_logon\ttext\tWYLOGOWANY'
  wait_for $'^SAME\tMain.Label_stan_portu\ttext\tCzekam'
  grep -qP $'^SAME\tMain.Button_ponownie\tvisible\t1' "$state" && fail "a reconnect is offered while the port is away"
  agree port-lost
  # Back: one click connects and logs in again.
  start_sim
  wait_for $'^SAME\tMain.Button_ponownie\tvisible\t1' 15
  click Main.Button_ponownie
  wait_for $'^SAME\tMain.Edit_logon\ttext\tZALOGOWANY' 30
  agree reconnected
  key alt+r
  answer 'Wylogowano ze KX-5' Return OK
  wait_for $'^SAME\tMain.Edit_logon\ttext\tWYLOGOWANY'
elif [[ -n $windows ]]; then
  # A try on the simulator keeps no setting.
  [[ ! -e $roaming/KX-5 ]] || fail "the simulated run wrote $(ls -R "$roaming/KX-5")"
fi
key alt+F4
for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
kill -0 "$program" 2>/dev/null && fail "the window did not close"
wait "$program" || fail "the program ended with $?"
echo "window-session: the whole session passed"
