#!/usr/bin/env bash
# The argument checks of scripts/fuzz, test, run, bench and e2e_load, which refuse
# before they build, install or run anything. Stand-ins for cmake, ctest,
# dpkg-query, apt-get and sudo (scripts/setup's steps: a user who is not
# root installs through sudo, which would run the real apt-get) record each
# call; a refusal must leave none. Fast: builds nothing and runs no test.
# usage: arguments_test.sh
set -euo pipefail
scripts=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

stub=$tmp/bin
mkdir -p "$stub" "$tmp/empty"
for c in cmake ctest dpkg-query apt-get sudo; do
  printf '#!/bin/sh\necho "%s $*" >>"%s"\nexit 1\n' "$c" "$tmp/calls" >"$stub/$c"
  chmod +x "$stub/$c"
done
export TOLVARAN_FUZZ_BUILD=$tmp/fuzz TOLVARAN_TEST_BUILD=$tmp/empty

# run WANT_STATUS PATTERN COMMAND...: the command's status is WANT_STATUS
# ("0" or "non-zero"), its output matches the grep pattern, and no
# stand-in was called.
run() {
  local want=$1 pattern=$2 s=0 what
  shift 2
  what="$*"
  what=${what#env PATH=* }
  rm -f "$tmp/calls"
  timeout 60 "$@" >"$tmp/out" 2>&1 </dev/null || s=$?
  if [ "$want" = 0 ] && [ "$s" -ne 0 ]; then fail "$what: status $s: $(head -c 2000 "$tmp/out")"; fi
  if [ "$want" != 0 ] && [ "$s" -eq 0 ]; then fail "$what: status 0: $(head -c 2000 "$tmp/out")"; fi
  grep -q -- "$pattern" "$tmp/out" || fail "$what: no \"$pattern\" in: $(head -c 2000 "$tmp/out")"
  [ ! -e "$tmp/calls" ] || fail "$what: ran $(cut -d" " -f1 "$tmp/calls" | sort -u | tr "\n" " ")(first: $(head -n 1 "$tmp/calls"))"
}

# A job count that is not a whole number of 1 or more, before the build.
for jobs in 0 00 -1 abc 1.5 " 2"; do
  run non-zero TOLVARAN_JOBS env PATH="$stub:$PATH" TOLVARAN_JOBS="$jobs" "$scripts/fuzz" 1
  for script in test run bench; do
    run non-zero TOLVARAN_JOBS env PATH="$stub:$PATH" TOLVARAN_JOBS="$jobs" "$scripts/$script"
  done
done

# Usage, and runs refused.
for help in -h --help; do
  run 0 '^usage: e2e_load' env PATH="$stub:$PATH" "$scripts/e2e_load" "$help"
done
run non-zero RUNS env PATH="$stub:$PATH" "$scripts/e2e_load" 0 0 none "$tmp/logs"
# Without stress-ng a loaded run is refused: a PATH of only the commands
# the script needs.
bare=$tmp/bare
mkdir -p "$bare"
for c in bash env dirname mkdir nproc seq date sed xargs taskset sleep cat awk rm; do
  ln -s "$(command -v "$c")" "$bare/$c"
done
ln -s "$stub/ctest" "$bare/ctest"
run non-zero stress-ng env PATH="$bare" "$scripts/e2e_load" 1 0 0 "$tmp/logs"

# A run in which no test ran (the real ctest, on a folder with no tests)
# fails.
rm -f "$tmp/calls"
s=0
"$scripts/e2e_load" 1 0 none "$tmp/logs" >"$tmp/out" 2>&1 || s=$?
[ "$s" -ne 0 ] || fail "e2e_load on no tests: status 0: $(cat "$tmp/out")"
grep -q '^run 1: .* failed: no test ran$' "$tmp/out" || fail "e2e_load on no tests: $(cat "$tmp/out")"

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "script argument checks passed"
