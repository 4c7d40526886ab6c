#!/usr/bin/env bash
# Playing a battle with the mouse, under an X server: a YELT_CLICKS script
# selects the active leader's unit on the synthetic play scenario and moves
# it; the window then shows the unit's art colour at its new hex. A second
# run gives both sides to the computer ("demo"), which plays until Escape
# stops it, with nothing on standard error.
# usage: play_test.sh TOLVARAN MAKE_GAME_FOLDER PLAY_POINTS
set -euo pipefail
prog=$1
make_folder=$2
play_points=$3
. "$(dirname "$0")/x_test_helpers.sh"

# Colour i of the synthetic palette (testkit game_folder_colour), as
# ImageMagick's histogram writes it.
colour() {
  local i=$1
  echo "($((i * 37 % 256)),$((i * 101 % 256)),$((255 - i)))"
}
unit_colour=$(colour 100) # the art of unit type 17, the phalanxes

shot() {
  xwd -silent -id "$wid" | convert xwd:- -depth 8 "$tmp/$1.png"
}

# Whether the unit colour shows in the box around (x, y) of a shot.
unit_near() {
  convert "$tmp/$1.png" -crop "100x90+$(($2 - 50))+$(($3 - 70))" -format %c histogram:info: |
    grep -q "$unit_colour"
}

# Waits until the program has written the line $1 on standard output.
wait_for_line() {
  for _ in $(seq 1 300); do
    grep -qx "$1" "$tmp/out" && return 0
    sleep 0.1
  done
  return 1
}

data=$("$make_folder" "$tmp/game")
"$play_points" "$data" >"$tmp/points"
# The last two lines (the battle's own status messages come first).
script=$(tail -n 2 "$tmp/points" | head -n 1)
read -r ax ay < <(tail -n 1 "$tmp/points")

if YELT_CLICKS=$script start "$data" PLAY.SCN; then
  # The first scripted click selects 3 s after the start, the second moves
  # 2 s later.
  wait_for_line selected || fail "no selection: $(cat "$tmp/out")"
  shot selected
  unit_near selected "$ax" "$ay" && fail "the unit stood at its destination before it moved"
  wait_for_line moved || fail "no move: $(cat "$tmp/out")"
  sleep 1.5 # the walk takes a moment
  shot moved
  unit_near moved "$ax" "$ay" || fail "no unit colour $unit_colour near ($ax, $ay) after the move"
  xdotool key Escape
  finish
  [ "$s" -eq 0 ] || fail "Escape: status $s"
  [ -s "$tmp/err" ] && fail "standard error: $(cat "$tmp/err")"
fi

if start "$data" PLAY.SCN demo; then
  sleep 5
  kill -0 "$pid" 2>/dev/null || fail "the demo ended by itself"
  grep -q "computer: " "$tmp/out" || fail "the computer played no leader: $(cat "$tmp/out")"
  xdotool key Escape
  finish
  [ "$s" -eq 0 ] || fail "demo Escape: status $s"
  [ -s "$tmp/err" ] && fail "demo standard error: $(cat "$tmp/err")"
fi

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "play tests passed"
