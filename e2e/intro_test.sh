#!/usr/bin/env bash
# The game's intro presentation under an X server: with the intro on, the
# red first frame shows, then the green second frame, and a key ends it on
# the game's start screen (its title picture, palette index 225).
# usage: intro_test.sh TOLVARAN MAKE_GAME_FOLDER
set -euo pipefail
prog=$1
make_folder=$2
. "$(dirname "$0")/x_test_helpers.sh"

data=$("$make_folder" "$tmp/game" intro)

# The colour "r g b" in the middle of the window.
middle() {
  xwd -silent -id "$wid" | convert xwd:- -depth 8 -gravity center -crop 1x1+0+0 -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:
}
# Waits up to 15 s for the middle to become "r g b".
await() {
  local got=
  for _ in $(seq 1 150); do
    got=$(middle)
    [ "$got" = "$1" ] && return 0
    sleep 0.1
  done
  fail "$2: the middle is $got, not $1"
}

start "$data"
await "255 0 0" "first frame"
await "0 255 0" "second frame"
middle_is() { [ "$(middle)" = "$1" ]; }
key_until "middle_is '133 197 30'" a || fail "after a key: the middle is $(middle)"
escape_and_finish
[ "$s" -eq 0 ] || fail "Escape after the intro: status $s"

[ "$failures" -eq 0 ] || exit 1
echo "intro test passed"
