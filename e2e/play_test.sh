#!/usr/bin/env bash
# Playing a battle with the mouse, under an X server: a click selects the
# active leader's unit on the synthetic play scenario and a second moves it;
# the window then shows the unit's art colour at its new hex, where it did
# not stand before. A second run gives both sides to the computer ("demo"),
# which plays until Escape stops it, with nothing on standard error.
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

data=$("$make_folder" "$tmp/game")
"$play_points" "$data" >"$tmp/points"
# The last two lines (the battle's own status messages come first): the
# unit's point and its destination's ("x,y;x,y"), and where the unit's
# sprite stands there.
IFS=';' read -r select_at move_to < <(tail -n 2 "$tmp/points" | head -n 1)
read -r ax ay < <(tail -n 1 "$tmp/points")

if start "$data" PLAY.SCN; then
  # Each click is sent once (a second would order something else) and its
  # line on standard output awaited.
  click_in_window "${select_at%,*}" "${select_at#*,}"
  wait_line "$tmp/out" '^selected$' || fail "no selection: $(cat "$tmp/out")"
  shot selected
  unit_near selected "$ax" "$ay" && fail "the unit stood at its destination before it moved"
  click_in_window "${move_to%,*}" "${move_to#*,}"
  wait_line "$tmp/out" '^moved$' || fail "no move: $(cat "$tmp/out")"
  # The walk takes a moment.
  moved_there() {
    shot moved
    unit_near moved "$ax" "$ay"
  }
  until_ok 600 moved_there || fail "no unit colour $unit_colour near ($ax, $ay) after the move"
  escape_and_finish
  [ "$s" -eq 0 ] || fail "Escape: status $s"
  [ -s "$tmp/err" ] && fail "standard error: $(cat "$tmp/err")"
fi

if start "$data" PLAY.SCN demo; then
  wait_line "$tmp/out" "computer: " || fail "the computer played no leader: $(cat "$tmp/out")"
  kill -0 "$pid" 2>/dev/null || fail "the demo ended by itself"
  escape_and_finish
  [ "$s" -eq 0 ] || fail "demo Escape: status $s"
  [ -s "$tmp/err" ] && fail "demo standard error: $(cat "$tmp/err")"
fi

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "play tests passed"
