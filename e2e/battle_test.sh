#!/usr/bin/env bash
# A battle on screen, under an X server: the program started on a synthetic
# MAP shows its battlefield at zoom level 1 (the pixel in the middle of the
# window has a colour of the synthetic terrain art); "+", "-" and the zoom
# keys change the picture; Escape ends it with status 0. A scenario of the
# same folder opens too.
# usage: battle_test.sh TOLVARAN MAKE_GAME_FOLDER
set -euo pipefail
prog=$1
make_folder=$2
. "$(dirname "$0")/x_test_helpers.sh"

# Colour i of the synthetic palette (testkit game_folder_colour).
colour() {
  local i=$1
  echo "$((i * 37 % 256)) $((i * 101 % 256)) $((255 - i))"
}

# The picture of shot NAME as raw RGB in $tmp/NAME.rgb; its size in w, h.
as_rgb() {
  local size
  size=$(convert "$tmp/$1.png" -format '%w %h' info:)
  w=${size% *}
  h=${size#* }
  convert "$tmp/$1.png" -depth 8 "rgb:$tmp/$1.rgb"
}

# The colour "r g b" of pixel (x, y) of a shot.
pixel() {
  od -An -tu1 -j $((($3 * w + $2) * 3)) -N 3 "$tmp/$1.rgb" | xargs
}

# key_shot KEY NAME TITLE BEFORE: KEY until the window title is TITLE, then
# the picture once it is no longer the shot BEFORE and has settled, as NAME
# (false when it stayed BEFORE).
key_shot() {
  key_until "title_is '$3'" "$1" || fail "$1: title $(xdotool getwindowname "$wid")"
  wait_for_change "$4" || return 1
  wait_steady "$2" || true
  as_rgb "$2"
}

data=$("$make_folder" "$tmp/game")
if start "$data" TEST.MAP; then
  title=$(xdotool getwindowname "$wid")
  [ "$title" = "tolvaran: TEST.MAP (Normal, 1x)" ] || fail "title: $title"
  wait_steady level1 || true
  as_rgb level1
  middle=$(pixel level1 $((w / 2)) $((h / 2)))
  # Water (10) and the land strips (11..19) of the synthetic terrain art.
  terrain=no
  for i in $(seq 10 19); do
    [ "$middle" = "$(colour "$i")" ] && terrain=yes
  done
  [ "$terrain" = yes ] || fail "middle pixel $middle is no terrain colour"

  key_shot plus scale2 "tolvaran: TEST.MAP (Normal, 2x)" level1 || fail "+ left the picture as it was"
  key_until "title_is 'tolvaran: TEST.MAP (Normal, 1x)'" minus || fail "minus: title $(xdotool getwindowname "$wid")"
  wait_for_picture level1 || fail "- did not bring the picture back"
  key_shot 1 level0 "tolvaran: TEST.MAP (Zoom In, 1x)" level1 || fail "zoom key 1 left the picture as it was"
  key_shot 3 level2 "tolvaran: TEST.MAP (Zoom Out, 1x)" level0 || fail "zoom key 3 left the picture as it was"
  escape_and_finish
  [ "$s" -eq 0 ] || fail "Escape: status $s: $(cat "$tmp/err")"
fi

# The folder's scenario, with its two human sides.
if start "$data" TEST.SCN; then
  wait_line "$tmp/out" "battle begins" || fail "scenario printed: $(cat "$tmp/out")"
  escape_and_finish
  [ "$s" -eq 0 ] || fail "scenario Escape: status $s: $(cat "$tmp/err")"
fi

# A battle file that is not there ends the start with status 1.
status=0
"$prog" "$data" NOPE.SCN >/dev/null 2>"$tmp/err" || status=$?
[ "$status" -eq 1 ] || fail "missing battle exited with $status"
[ "$(cat "$tmp/err")" = "Error: NOPE.SCN not found" ] || fail "missing battle printed: $(cat "$tmp/err")"

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "battle tests passed"
