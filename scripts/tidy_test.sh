#!/usr/bin/env bash
# scripts/tidy on a small checkout of its own, in a folder whose name holds
# a regular expression's metacharacters ("p+q"): which files it hands to
# clang-tidy, and that a pattern matching no file fails. The real
# run-clang-tidy chooses the files; stand-ins for dpkg-query (every package
# installed), cmake (writes the compile commands of every .cpp beside the
# checkout) and clang-tidy (records the file it was given).
# usage: tidy_test.sh
set -euo pipefail
scripts=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

command -v run-clang-tidy >/dev/null || {
  echo "FAIL: no run-clang-tidy (scripts/setup installs clang-tidy)"
  exit 1
}

stub=$tmp/bin
mkdir -p "$stub"
printf '#!/bin/sh\nprintf "install ok installed"\n' >"$stub/dpkg-query"
cat >"$stub/cmake" <<'EOF'
#!/usr/bin/env python3
import json, pathlib, sys
args = sys.argv[1:]
source = pathlib.Path(args[args.index("-S") + 1])
build = pathlib.Path(args[args.index("-B") + 1])
build.mkdir(parents=True, exist_ok=True)
entries = [{"directory": str(build), "command": f"g++ -c {f}", "file": str(f)}
           for f in sorted(source.parent.rglob("*.cpp"))]
(build / "compile_commands.json").write_text(json.dumps(entries))
EOF
# run-clang-tidy calls clang-tidy by the name of its own LLVM version.
tidy_names=(clang-tidy)
if [[ $(readlink -f "$(command -v run-clang-tidy)") =~ llvm-([0-9]+) ]]; then
  tidy_names+=("clang-tidy-${BASH_REMATCH[1]}")
fi
for name in "${tidy_names[@]}"; do
  printf '#!/bin/sh\nfor a; do last=$a; done\n[ "$1" = -list-checks ] && exit 0\necho "$last" >>"%s"\n' \
    "$tmp/checked" >"$stub/$name"
done
chmod +x "$stub"/*

# The checkout, a file a build generated inside it, and a sibling checkout
# whose path the checkout's name matches as a pattern ("p+q" matches "pq").
work=$tmp/work
root=$work/p+q
mkdir -p "$root/scripts" "$root/formats" "$root/build/fuzz" "$work/pq/formats"
cp "$scripts/tidy" "$scripts/setup" "$scripts/jobs.sh" "$root/scripts/"
touch "$root/formats/map.cpp" "$root/formats/palette.cpp" "$root/build/fuzz/seeds.cpp" "$work/pq/formats/map.cpp"

# expect WANT_STATUS CHECKED PATTERN...: tidy with the patterns exits with
# WANT_STATUS ("0" or "non-zero") having given clang-tidy exactly the files
# CHECKED (paths under the checkout, separated by spaces); a failure names
# what matched nothing.
expect() {
  local want=$1 checked=$2 s=0 got expected
  shift 2
  : >"$tmp/checked"
  env -u TOLVARAN_TIDY_BUILD PATH="$stub:$PATH" TOLVARAN_JOBS=1 \
    timeout 60 "$root/scripts/tidy" "$@" >"$tmp/out" 2>&1 </dev/null || s=$?
  local what="tidy $*"
  if [ "$want" = 0 ] && [ "$s" -ne 0 ]; then fail "$what: status $s: $(head -c 2000 "$tmp/out")"; fi
  if [ "$want" != 0 ] && [ "$s" -eq 0 ]; then fail "$what: status 0: $(head -c 2000 "$tmp/out")"; fi
  got=$(sort "$tmp/checked" | tr '\n' ' ')
  expected=$(for f in $checked; do echo "$root/$f"; done | sort | tr '\n' ' ')
  [ "$got" = "$expected" ] || fail "$what: checked \"$got\", expected \"$expected\""
  if [ "$want" != 0 ]; then
    grep -q 'matches' "$tmp/out" || fail "$what: no message: $(head -c 2000 "$tmp/out")"
  fi
}

expect 0 "formats/map.cpp formats/palette.cpp"
expect 0 "formats/map.cpp" 'formats/map\.cpp$'
expect 0 "formats/map.cpp formats/palette.cpp" 'formats/map\.cpp$' palette
expect non-zero "" no_such_file.cpp
expect non-zero "" 'formats/map\.cpp$' no_such_file.cpp
grep -q 'no_such_file' "$tmp/out" || fail "a pattern matching nothing is not named: $(cat "$tmp/out")"

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "tidy: every case as expected"
