#!/usr/bin/env bash
# install_test.sh SETUP VERSION WINDRES WORKDIR [SHOTS]: the Windows installer under wine, in a
# prefix of its own on a screen of its own (Xvfb), installed silently per user (twice, as an
# update), per machine, and per user with a PATH too long to change. Each time: the files, the
# version in the programs' resources and in --version, the Start-menu shortcut (started, the
# window comes up), the .ncf association, the uninstall entry, kx5ctl from the installed folder
# and by name from PATH; then the silent uninstall, after which nothing of the program is left in
# the files or the registry, PATH is exactly as it was and the user's settings and backups are
# still there. SHOTS: a folder for a picture of the installed window.
set -euo pipefail
setup=$1
version=$2
windres=$3
work=$4
shots=${5:-}
wine=/usr/lib/wine/wine64
server=/usr/lib/wine/wineserver64
for tool in Xvfb xdotool xwd strings "$wine" "$server" "$windres"; do
  command -v "$tool" >/dev/null || { echo "install_test: $tool is missing" >&2; exit 1; }
done
[[ -f $setup ]] || { echo "install_test: no installer $setup" >&2; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export LANG=C.UTF-8 LC_ALL=C.UTF-8 HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local
mkdir -p "$HOME"
pids=()
cleanup() {
  "$server" -k >/dev/null 2>&1 || true
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")

# Every wine program's output goes to a file: wine's own background processes inherit it, and a
# pipe they hold would not end.
w() { "$wine" "$@" </dev/null 2>>"$work/wine.err"; }
# The server in the foreground, with wine's services started behind it, as the build's suites have.
start_wine() {
  "$server" -f -p5 </dev/null >>"$work/wineserver.log" 2>&1 &
  w cmd /c exit >/dev/null
}
"$wine" wineboot --init </dev/null >"$work/wineboot.log" 2>&1
"$server" -w
start_wine
w reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null
w reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1366x768 /f >/dev/null
for font in "MS Shell Dlg" "MS Shell Dlg 2" Tahoma; do
  w reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' /v "$font" /d "DejaVu Sans" /f >/dev/null
done

winvar() { w cmd /c echo "%$1%" | tr -d '\r'; }
unix() { w winepath -u "$1" | tr -d '\r'; }
# The data of a value ("" for the key's default), or nothing when there is none.
regval() {
  local out
  if [[ -z $2 ]]; then out=$(w reg query "$1" /ve) || return 1; else out=$(w reg query "$1" /v "$2") || return 1; fi
  tr -d '\r' <<<"$out" | sed -nE 's/^    .*    REG_[A-Z_]+    (.*)$/\1/p' | head -1
}
expect_val() {
  local got
  got=$(regval "$1" "$2") || { fail "no value '$2' in $1"; return; }
  [[ $got == "$3" ]] || fail "$1 '$2' is '$got', not '$3'"
}
# PATH exactly as stored: reg query prints it in the console's code page, which has no Polish
# letters here; reg export writes UTF-16 with an expandable value as its bytes.
path_of() {
  rm -f "$work/env.reg"
  w reg export "$1" "$(w winepath -w "$work/env.reg" | tr -d '\r')" /y >/dev/null || return 1
  python3 - "$work/env.reg" <<'PY'
import re, sys
text = open(sys.argv[1], encoding="utf-16").read().replace("\\\n", "")
m = re.search(r'^"Path"=(?:hex\(2\):([0-9a-f,\s]*)|"(.*)")$', text, re.M | re.I)
if m and m.group(1) is not None:
    print(bytes.fromhex(re.sub(r"[,\s]", "", m.group(1))).decode("utf-16-le").rstrip("\0"))
elif m:
    print(m.group(2).replace("\\\\", "\\"))
PY
}
resource_version() { "$windres" -i "$1" -O rc 2>/dev/null | sed -nE 's/.*VALUE "FileVersion", L?"([^"]*)".*/\1/p'; }
# Waits up to 30 s for a window whose title matches; prints its id.
window() {
  local id
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) && [[ -n $id ]] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
# The command lines of this prefix's kx5-konfig.exe processes (other tests may run their own).
windows_programs() {
  local pid
  for pid in $(pgrep -u "$(id -u)" -f 'kx5-konfig\.exe'); do
    grep -qzxF "WINEPREFIX=$WINEPREFIX" "/proc/$pid/environ" 2>/dev/null && tr '\0' ' ' <"/proc/$pid/cmdline" && echo
  done
  return 0
}
close_window() {
  w taskkill /im kx5-konfig.exe >/dev/null || true
  for _ in $(seq 100); do [[ -z $(windows_programs) ]] && return 0; sleep 0.1; done
  w taskkill /f /im kx5-konfig.exe >/dev/null || true
}
# Everything named for the program in the registry as wine keeps it on disk (written out when its
# server ends) and in the prefix's files, but the user's own settings and backups.
leftovers() {
  grep -il 'kx5\|KX-5 Konfig' "$WINEPREFIX"/*.reg | sed 's/^/registry: /'
  grep -ih 'kx5\|KX-5 Konfig' "$WINEPREFIX"/*.reg | head -5
  (cd "$WINEPREFIX/drive_c" && find . \( -iname '*kx5*' -o -iname '*KX-5*' \) \
    ! -path "*/AppData/Roaming/KX-5*" ! -path "*/AppData/Local/KX-5*")
}

appdata=$(unix "$(winvar APPDATA)")
localappdata=$(unix "$(winvar LOCALAPPDATA)")
# The user's settings and a backup, as the programs leave them.
mkdir -p "$appdata/KX-5" "$localappdata/KX-5/KX-5 Konfig/backups"
echo "[General]" >"$appdata/KX-5/KX-5 Konfig.ini"
cp "$here/../fixtures/config/start.ncf" "$localappdata/KX-5/KX-5 Konfig/backups/kopia.ncf"
# A PATH of the user's own, with a Polish letter and a variable, which must come back unchanged.
w reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d 'C:\narzędzia;%USERPROFILE%\bin' /f >/dev/null
before=$(leftovers)
[[ -z $before ]] || fail "the fresh prefix already holds: $before"

# mode options root folder start-menu environment
modes=(
  "user|/S|HKCU|$(winvar LOCALAPPDATA)\\Programs\\KX-5 Konfig|$(winvar APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs|HKCU\\Environment"
  "machine|/S /AllUsers|HKLM|C:\\Program Files\\KX-5 Konfig|$(winvar ProgramData)\\Microsoft\\Windows\\Start Menu\\Programs|HKLM\\SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment"
  # A PATH longer than the installer's strings: it must stay as it is, not be cut short.
  "long-path|/S|HKCU|$(winvar LOCALAPPDATA)\\Programs\\KX-5 Konfig|$(winvar APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs|HKCU\\Environment"
)
for row in "${modes[@]}"; do
  IFS='|' read -r mode options root dir menu env <<<"$row"
  echo "== $mode"
  if [[ $mode == long-path ]]; then
    long="C:\\narzędzia"
    for n in $(seq 60); do long+=";C:\\Program Files\\Tool $n\\bin"; done
    w reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d "$long" /f >/dev/null
  fi
  path_before=$(path_of "$env")
  started=$(date +%s%N)
  # shellcheck disable=SC2086
  w "$setup" $options >"$work/setup-$mode.out" || fail "$mode: the installer exited $?"
  if [[ $mode == user ]]; then
    # Installed again over itself, as an update is: one PATH entry still, and one uninstall.
    w "$setup" $options >>"$work/setup-$mode.out" || fail "$mode: the installer exited $? the second time"
  fi
  echo "install_test: $mode install took $((($(date +%s%N) - started) / 1000000)) ms"
  udir=$(unix "$dir")
  for file in kx5-konfig.exe kx5ctl.exe README.txt CZYTAJ.txt LICENCE.txt uninstall.exe; do
    [[ -f $udir/$file ]] || fail "$mode: $dir\\$file was not installed"
  done
  for exe in kx5-konfig.exe kx5ctl.exe; do
    got=$(resource_version "$udir/$exe")
    [[ $got == "$version" ]] || fail "$mode: $exe's resources say version '$got'"
  done
  # The window's --version text, which it shows in a message box without a console.
  grep -aq "KX-5 Konfig $version" "$udir/kx5-konfig.exe" || fail "$mode: kx5-konfig.exe has no 'KX-5 Konfig $version'"
  out=$(w "$udir/kx5ctl.exe" --version | tr -d '\r')
  [[ $out == "kx5ctl $version" ]] || fail "$mode: kx5ctl.exe --version said '$out'"
  w "$udir/kx5ctl.exe" --simulate status >"$work/status-$mode.out" || fail "$mode: kx5ctl.exe --simulate status exited $?"
  grep -q '^Temp\.: ' "$work/status-$mode.out" || fail "$mode: no status from kx5ctl.exe: $(head -3 "$work/status-$mode.out")"
  path=$(path_of "$env")
  if [[ $mode == long-path ]]; then
    ((${#path_before} > 1024)) || fail "the long PATH is only ${#path_before} characters"
    [[ $path == "$path_before" ]] || fail "$mode: PATH was changed to '$path'"
  else
    # By name, in a new command prompt elsewhere: its folder is on the PATH.
    out=$(cd "$work" && w cmd /c kx5ctl --version | tr -d '\r')
    [[ $out == "kx5ctl $version" ]] || fail "$mode: 'kx5ctl --version' by name said '$out'"
    [[ $path == "${path_before:+$path_before;}$dir" ]] || fail "$mode: PATH is '$path', was '$path_before'"
  fi

  key="$root\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KX-5 Konfig"
  expect_val "$key" DisplayName "KX-5 Konfig"
  expect_val "$key" DisplayVersion "$version"
  expect_val "$key" Publisher "KX-5 Konfig developers"
  expect_val "$key" DisplayIcon "$dir\\kx5-konfig.exe,0"
  expect_val "$key" InstallLocation "$dir"
  expect_val "$key" UninstallString "\"$dir\\uninstall.exe\""
  expect_val "$key" QuietUninstallString "\"$dir\\uninstall.exe\" /S"
  size=$(regval "$key" EstimatedSize) || true
  [[ $size =~ ^0x[0-9a-f]+$ ]] && ((size > 1024)) || fail "$mode: EstimatedSize is '$size'"

  expect_val "$root\\Software\\Classes\\.ncf" "" KX5Konfig.ncf
  expect_val "$root\\Software\\Classes\\KX5Konfig.ncf\\shell\\open\\command" "" "\"$dir\\kx5-konfig.exe\" \"%1\""
  expect_val "$root\\Software\\Classes\\KX5Konfig.ncf\\DefaultIcon" "" "$dir\\kx5-konfig.exe,0"

  # The shortcut starts the installed window.
  lnk="$(unix "$menu")/KX-5 Konfig.lnk"
  if [[ ! -f $lnk ]]; then
    fail "$mode: no $menu\\KX-5 Konfig.lnk"
  else
    strings -el "$lnk" | grep -qF "$dir\\kx5-konfig.exe" ||
      fail "$mode: the shortcut does not lead to $dir\\kx5-konfig.exe"
    w start /unix "$lnk" >/dev/null || fail "$mode: starting the shortcut failed"
    if id=$(window "^KX-5 Konfig v $version"); then
      if [[ $mode == user && -n $shots ]]; then
        mkdir -p "$shots"
        sleep 1
        xwd -id "$id" -silent >"$work/shot.xwd" && python3 "$here/../win32/xwd2png.py" "$work/shot.xwd" "$shots/installed-window.png"
      fi
    else
      fail "$mode: no window from the shortcut"
    fi
    close_window
  fi
  # Opening a .ncf through the shell starts the window with that file. Wine's shell reads only
  # the machine's classes (Windows merges in the user's), so it is tried where wine can.
  if [[ $mode == machine ]]; then
    ncf="$work/pliki/próba 1.ncf"
    mkdir -p "$work/pliki"
    cp "$here/../fixtures/config/start.ncf" "$ncf"
    timeout 20 "$wine" start /unix "$ncf" </dev/null >/dev/null 2>>"$work/wine.err" || fail "$mode: the shell did not open $ncf"
    opened=""
    for _ in $(seq 100); do
      opened=$(windows_programs | grep -F 'próba 1.ncf' || true)
      [[ -n $opened ]] && break
      sleep 0.1
    done
    [[ $opened == *"$dir\\kx5-konfig.exe"* ]] || fail "$mode: opening the .ncf started no installed kx5-konfig.exe with it"
    close_window
  fi

  # The uninstaller starts a copy of itself and returns at once: its end is the end of every
  # program of the prefix, when the server ends too (and writes the registry out).
  w "$udir/uninstall.exe" /S >"$work/uninstall-$mode.out" || true
  "$server" -w
  left=$(leftovers)
  [[ -z $left ]] || fail "$mode: left after uninstalling: $left"
  [[ ! -e $udir ]] || fail "$mode: $dir is still there: $(ls -A "$udir")"
  start_wine
  path_after=$(path_of "$env")
  [[ $path_after == "$path_before" ]] || fail "$mode: PATH is '$path_after', was '$path_before'"
  [[ -f $appdata/KX-5/KX-5\ Konfig.ini ]] || fail "$mode: the uninstaller removed the settings"
  [[ -f $localappdata/KX-5/KX-5\ Konfig/backups/kopia.ncf ]] || fail "$mode: the uninstaller removed the backups"
done

if ((failures > 0)); then
  echo "install_test: $failures failures" >&2
  exit 1
fi
echo "install_test: all checks passed"
