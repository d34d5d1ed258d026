#!/usr/bin/env bash
# Builds the Debian package from the build folder, unpacks it into a scratch root
# and uses what it installed: the programs run from there (no build folder on
# their paths), the desktop entry validates, the man pages and the completion work.
# Usage: package_test.sh BUILD_DIR
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; exit 1; }
debs=("$scratch"/out/kx5-konfig_*.deb)
[[ -f ${debs[0]} && ${#debs[@]} -eq 1 ]] || { echo "FAIL: no single .deb in ${debs[*]}" >&2; exit 1; }
deb=${debs[0]}
root=$scratch/root
dpkg -x "$deb" "$root"

for file in usr/bin/kx5-konfig usr/bin/kx5ctl usr/bin/kx5-sim \
  usr/share/applications/kx5-konfig.desktop \
  usr/share/icons/hicolor/scalable/apps/kx5-konfig.svg \
  usr/share/mime/packages/kx5-konfig.xml \
  usr/share/bash-completion/completions/kx5ctl \
  usr/share/man/man1/kx5-konfig.1.gz usr/share/man/man1/kx5ctl.1.gz usr/share/man/man1/kx5-sim.1.gz \
  usr/share/doc/kx5-konfig/copyright usr/share/doc/kx5-konfig/changelog.Debian.gz; do
  [[ -f $root/$file ]] || fail "$file is not in the package"
done
for program in kx5-konfig kx5ctl kx5-sim; do
  [[ -x $root/usr/bin/$program ]] || fail "usr/bin/$program is not executable"
done

# Library dependencies come from the programs themselves (shlibdeps).
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libqt6core6 libqt6serialport6 libqt6widgets6; do
  grep -q "\b$lib\b" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
# Qt's Polish texts for the window's standard dialogs.
grep -q "\bqt6-translations-l10n\b" <<<"$depends" || fail "Depends lacks qt6-translations-l10n: $depends"

# The installed programs, not the build's.
export QT_QPA_PLATFORM=offscreen
status=$("$root/usr/bin/kx5ctl" --simulate status 2>"$scratch/status.err") ||
  fail "kx5ctl --simulate status exited $?: $(cat "$scratch/status.err")"
grep -q "^Temp\.: " <<<"$status" || fail "kx5ctl --simulate status printed no status: $status"
version=$("$root/usr/bin/kx5-konfig" --version 2>&1) || fail "kx5-konfig --version exited $?"
grep -q "1\.01" <<<"$version" || fail "kx5-konfig --version said: $version"
"$root/usr/bin/kx5-sim" --help >/dev/null || fail "kx5-sim --help exited $?"

desktop=$root/usr/share/applications/kx5-konfig.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate found faults"
grep -qx "Exec=kx5-konfig %f" "$desktop" || fail "the desktop entry does not start kx5-konfig with the file"
# The type the entry opens is the one the package defines for ".ncf".
grep -qx "MimeType=application/x-kx5-config;" "$desktop" || fail "the desktop entry opens no .ncf type"
grep -q 'mime-type type="application/x-kx5-config"' "$root/usr/share/mime/packages/kx5-konfig.xml" &&
  grep -q 'glob pattern="\*.ncf"' "$root/usr/share/mime/packages/kx5-konfig.xml" ||
  fail "the package's mime type is not application/x-kx5-config for *.ncf"
grep -qx "Icon=kx5-konfig" "$desktop" || fail "the desktop entry names another icon"

for program in kx5-konfig kx5ctl kx5-sim; do
  # troff writes a minus as "\-"; the plain text is easier to check.
  page=$(gzip -dc "$root/usr/share/man/man1/$program.1.gz" | sed 's/\\-/-/g')
  grep -q "^\.TH ${program^^} \"1\"" <<<"$page" || fail "$program.1 has no title line"
  grep -q "^$program - " <<<"$page" || fail "$program.1 does not name $program"
  [[ $program != kx5ctl ]] || grep -q "^read-config FILE.ncf" <<<"$page" || fail "kx5ctl.1 lacks its commands"
done
# Each synopsis of kx5ctl stands on its own line, its summary under it.
page=$(gzip -dc "$root/usr/share/man/man1/kx5ctl.1.gz" | sed 's/\\-/-/g')
grep -A1 -x "firmware \[--backup FILE.ncf\] FILE.nfr" <<<"$page" | grep -qx "Load new firmware into the device." ||
  fail "kx5ctl.1 runs the firmware synopsis into its text"
[[ $("$root/usr/bin/kx5ctl" --version) == "kx5ctl 1.01" ]] || fail "kx5ctl --version said: $("$root/usr/bin/kx5ctl" --version)"

# Completion as bash runs it: COMP_WORDS and COMP_CWORD in, COMPREPLY out.
complete_words() {
  (cd "$scratch/empty" && PATH="$root/usr/bin:$PATH" bash -c '
    source "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
    _kx5ctl
    printf "%s\n" "${COMPREPLY[@]}"' _ "$root/usr/share/bash-completion/completions/kx5ctl" "$@")
}
check_completion() {
  local expected=$1
  shift
  local got
  got=$(complete_words "$@")
  grep -qx -- "$expected" <<<"$got" || fail "completing '$*' gave [$(tr '\n' ' ' <<<"$got")], not $expected"
}
mkdir "$scratch/empty"
check_completion status kx5ctl st
check_completion read-config kx5ctl --simulate re
check_completion --port kx5ctl --p
check_completion --simulate kx5ctl --
check_completion --out kx5ctl log --o
check_completion --yes kx5ctl --simulate clear-log --
check_completion /dev/null kx5ctl --port /dev/nul
[[ -z $(complete_words kx5ctl status st) ]] || fail "a second command was offered after status"

if ((failures)); then
  echo "$failures fault(s) in $deb" >&2
  exit 1
fi
echo "package ok: $deb"
