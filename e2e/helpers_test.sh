#!/usr/bin/env bash
# The screenshot checks of x_test_helpers.sh, without an X server: xwd is
# replaced by a stand-in whose "window" the test paints (a 40 x 20 white
# picture with one coloured rectangle), or that fails as xwd does when the
# window has gone; and the real xwd is pointed at a display that does not
# exist. A check passes only on two real pictures that differ; a shot that
# cannot be taken fails it, at once.
# usage: helpers_test.sh
set -euo pipefail
. "$(dirname "$0")/x_test_helpers.sh"

real_path=$PATH
stub=$tmp/bin
mkdir -p "$stub"
export SCENE=$tmp/scene
cat >"$stub/xwd" <<'EOF'
#!/bin/sh
read -r colour x0 y0 x1 y1 <"$SCENE"
if [ "$colour" = fail ]; then
  echo "xwd: X Error of failed request: BadWindow" >&2
  exit 1
fi
exec convert -size 40x20 xc:white -fill "$colour" -draw "rectangle $x0,$y0 $x1,$y1" xwd:-
EOF
chmod +x "$stub/xwd"
export PATH=$stub:$PATH
wid=0x400001
# Short waits: a check that should fail need not take its 30 s.
wait_tenths=10
paint() { echo "$*" >"$SCENE"; }

# expect pass|fail COMMAND...: the command's outcome, and that it came
# within 5 s (the waits above are 1 s; a failed shot must not wait at all).
expect() {
  local want=$1 got began=$SECONDS
  shift
  if "$@" 2>>"$tmp/stderr"; then got=pass; else got=fail; fi
  [ "$got" = "$want" ] || fail "$*: $got, expected $want"
  [ $((SECONDS - began)) -le 5 ] || fail "$*: took $((SECONDS - began)) s"
}

# Two real pictures.
paint red 0 0 9 9
expect pass window_shot before
expect fail picture_changed before
expect fail wait_for_change before
expect pass wait_for_picture before
paint blue 0 0 9 9
expect pass picture_changed before
expect pass wait_for_change before
expect fail wait_for_picture before
expect fail wait_for_change never_taken

# A part of the window: a change elsewhere is none.
paint red 0 0 9 9
expect pass window_shot part 10x10+20+0
paint blue 0 0 9 9
expect fail picture_changed part 10x10+20+0
expect fail wait_for_change part 10x10+20+0
expect pass wait_for_picture part 10x10+20+0
paint blue 22 2 25 5
expect pass picture_changed part 10x10+20+0
expect pass wait_for_change part 10x10+20+0

# The stand-in fails: no shot, and no check passes on it, even after a
# good shot of the same name.
paint red 0 0 9 9
expect pass window_shot before
paint fail
expect fail window_shot after
[ ! -e "$tmp/after.png" ] || fail "a failed shot left a picture"
expect fail picture_changed before
expect fail wait_for_change before
expect fail wait_for_picture before
expect fail wait_steady steady
expect fail picture_changed part 10x10+20+0
expect fail wait_for_change part 10x10+20+0

# The real xwd on a display that does not exist.
for check in picture_changed wait_for_change; do
  PATH=$real_path DISPLAY=:7913 expect fail "$check" before
done

if [ "$failures" -ne 0 ]; then
  echo "messages of the checks:"
  tail -n 30 "$tmp/stderr"
  exit 1
fi
echo "helper checks passed"
