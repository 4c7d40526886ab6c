#!/usr/bin/env bash
# The shared libraries a program needs at run time: the fingerprints' XXH3
# is compiled into the program from xxHash's header, so no xxHash library
# may be among them (its streaming state's layout would then be another
# build's).
set -euo pipefail
program="${1:?usage: runtime_libraries_test.sh PROGRAM}"
needed=$(readelf -d "$program" | grep '(NEEDED)' || true)
if [ -z "$needed" ]; then
  echo "no shared library read from $program" >&2
  exit 1
fi
if grep -i 'xxhash' <<<"$needed" >&2; then
  echo "$program needs an xxHash library at run time" >&2
  exit 1
fi
echo "ok: $(wc -l <<<"$needed") shared libraries, no xxHash"
