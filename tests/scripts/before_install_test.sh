#!/usr/bin/env bash
# ./test and ./run on a machine where the packages are not installed yet: whatever the look before
# the install step meets (a missing package, no git checkout, a tool that fails), the install step
# is reached, and a failed install is said by name. Each case runs a copy of the script in a
# scratch checkout whose scripts/install-deps is a stand-in: it notes that it ran and fails, so that
# the script stops right after it. Usage: before_install_test.sh SOURCE_DIR
set -uo pipefail
src=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# checkout DIR GIT: the script's copy with the stand-in; GIT=yes makes it a git checkout.
checkout() {
  mkdir -p "$1/scripts"
  cp "$src/test" "$src/run" "$1/"
  cp "$src/scripts/packages.txt" "$1/scripts/"
  printf '#!/bin/sh\ntouch "$(dirname "$0")/../install-reached"\nexit 7\n' >"$1/scripts/install-deps"
  chmod +x "$1/scripts/install-deps"
  if [[ $2 == yes ]]; then
    (cd "$1" && git init -q && git add -A && git -c user.name=t -c user.email=t@t commit -qm t) || exit 2
  fi
}
# fake DIR TOOL STATUS: TOOL on PATH says something on stderr and fails with STATUS.
fake() {
  mkdir -p "$1"
  printf '#!/bin/sh\necho "%s: failed as asked" >&2\nexit %s\n' "$2" "$3" >"$1/$2"
  chmod +x "$1/$2"
}

# name | script | git checkout | tool that fails (or -) | its exit status
cases='a listed package missing|test|yes|dpkg-query|1
dpkg-query not found|test|yes|dpkg-query|127
not a git checkout|test|no|-|0
git failing|test|yes|git|128
sha256sum failing|test|yes|sha256sum|1
xargs failing|test|yes|xargs|123
a listed package missing|run|yes|dpkg-query|1'
n=0
while IFS='|' read -r name script git tool status; do
  n=$((n + 1))
  dir=$scratch/case$n
  checkout "$dir/project" "$git"
  bin=$dir/bin
  mkdir -p "$bin"
  if [[ $tool != - ]]; then fake "$bin" "$tool" "$status"; fi
  out=$(cd "$dir/project" && PATH="$bin:$PATH" KX5_TEST_ALWAYS=1 "./$script" 2>&1 </dev/null)
  code=$?
  problem=""
  if [[ ! -e $dir/project/install-reached ]]; then
    problem="the install step was not reached"
  elif ((code == 0)); then
    problem="a failed install step exited 0"
  elif ! grep -q "install: FAILED (exit 7)" <<<"$out"; then
    problem="the failed install step was not named"
  fi
  if [[ -n $problem ]]; then
    echo "FAILED: ./$script with $name: $problem (exit $code); its output:"
    sed 's/^/    /' <<<"$out"
    failures=$((failures + 1))
  else
    echo "ok: ./$script with $name: the install step reached and its failure named"
  fi
done <<<"$cases"
exit $((failures > 0))
