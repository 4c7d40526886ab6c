#!/usr/bin/env bash
# The battle view's HUD on screen, under an X server: on the synthetic
# folder's PARAIT.SCN (a battle with an overview window) the toolbar, the
# overview window and the status bar show their art; the pointer resting on
# a toolbar button raises its tooltip; the zoom button changes the picture
# and the zoom in the title, the next-phase button the status line. Then the
# battle is played to its end with clicks alone: PARAIT has a seven-turn
# limit, so ending every phase with the toolbar (and closing the game
# overview each new turn opens) ends it, and the end-of-game window shows
# the winner's picture; its Leave button returns to the start screen.
# usage: hud_test.sh TOLVARAN MAKE_GAME_FOLDER
set -euo pipefail
prog=$1
make_folder=$2
. "$(dirname "$0")/x_test_helpers.sh"

# Colour i of the synthetic palette (testkit game_folder_colour).
colour() {
  local i=$1
  echo "$((i * 37 % 256)),$((i * 101 % 256)),$((255 - i))"
}
# The palette entry nearest to the tooltip's light yellow (255, 255, 225).
tooltip_colour() {
  local best=1 best_d=-1 i r g b d
  for i in $(seq 1 255); do
    r=$((i * 37 % 256)) g=$((i * 101 % 256)) b=$((255 - i))
    d=$(((r - 255) * (r - 255) + (g - 255) * (g - 255) + (b - 225) * (b - 225)))
    if [ "$best_d" -lt 0 ] || [ "$d" -lt "$best_d" ]; then best=$i best_d=$d; fi
  done
  colour "$best"
}

shot() {
  xwd -silent -id "$wid" | convert xwd:- -depth 8 "$tmp/$1.png"
}
pixel() {
  convert "$tmp/$1.png" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}
expect_pixel() { # shot x y colour what
  local got
  got=$(pixel "$1" "$2" "$3")
  [ "$got" = "$4" ] || fail "$5: ($2, $3) is $got, not $4"
}
title() { xdotool getwindowname "$wid"; }
title_is_not() { [ "$(title)" != "$1" ]; }
# Up to a minute until the title is no longer the one given.
wait_title_change() { until_ok 600 title_is_not "$1"; }
# Pointer moves and clicks in window coordinates; the pointer is parked in
# the middle of the field between them.
park() { xdotool mousemove --window "$wid" 640 400; }
click_at() { click_in_window "$1" "$2"; park; }
# pixel_now NAME X Y COLOUR: a new shot NAME has that colour at (X, Y);
# pixel_not_now: it has not.
pixel_now() {
  shot "$1"
  [ "$(pixel "$1" "$2" "$3")" = "$4" ]
}
pixel_not_now() { ! pixel_now "$@"; }

# The first game's toolbar: next phase at x 45, unit details at 243, zoom
# in at 348 (button tops at y 23, 24 pixels wide).
next_phase=45
details=243
zoom_in=348

data=$("$make_folder" "$tmp/game")
if start "$data" PARAIT.SCN; then
  park
  wait_steady hud || true
  expect_pixel hud 2 20 "$(colour 200)" "toolbar strip"
  expect_pixel hud $((zoom_in - 10)) 25 "$(colour 240)" "zoom button"
  expect_pixel hud $((details - 10)) 25 "$(colour 242)" "disabled unit details button"
  expect_pixel hud $((1280 - 122)) 55 "$(colour 216)" "overview window"
  expect_pixel hud 2 752 "$(colour 215)" "status bar"
  expect_pixel hud 100 798 "$(colour 214)" "status bar middle"

  # The tooltip of the next-phase button, 500 ms after the pointer rests.
  xdotool mousemove --window "$wid" "$next_phase" 30
  until_ok 600 pixel_now tooltip $((next_phase + 1)) 52 "$(tooltip_colour)" ||
    fail "tooltip: ($((next_phase + 1)), 52) is $(pixel tooltip $((next_phase + 1)) 52), not $(tooltip_colour)"
  park
  until_ok 600 pixel_not_now parked $((next_phase + 1)) 52 "$(tooltip_colour)" || fail "the tooltip stayed"
  wait_steady parked || true

  # A second press of the zoom button leaves the zoom as it is.
  click_until "title_matches '*(Zoom In, 1x)*'" "$zoom_in" 30 || fail "zoom button: title $(title)"
  park
  wait_for_change parked || fail "zoom button: the picture stayed"

  before=$(title)
  click_at "$next_phase" 30
  wait_title_change "$before" || fail "next-phase button: title stayed $before"
  grep -q routed "$tmp/out" || fail "next-phase button: no end of phase in $(cat "$tmp/out")"

  # The game overview window (DIALOG.EIF "End of Game", 300 x 200, centred)
  # and its Close button; the Danubian army's victory picture, 474 x 470.
  overview_face=$(colour 223)
  victory=$(colour 233)
  ended=
  for _ in $(seq 1 300); do
    shot turn
    if [ "$(pixel turn 405 167)" = "$victory" ]; then
      ended=1
      break
    fi
    if [ "$(pixel turn 492 302)" = "$overview_face" ]; then
      click_at 757 527
    else
      click_at "$next_phase" 30
    fi
  done
  [ -n "$ended" ] || fail "no end-of-game window: $(tail -n 3 "$tmp/out")"
  grep -q "wins" "$tmp/out" || fail "no winner in $(tail -n 3 "$tmp/out")"

  # The window's Leave button (the kit's template places it at 60, 56, 40 x
  # 14 dialog units from the picture's corner at 403, 165): back to the
  # game's start screen.
  before=$(title)
  click_at 543 267
  wait_title_change "$before" || fail "Leave: title stayed $before"
  [ "$(title)" = "tolvaran: Synthetic Battles" ] || fail "Leave: title $(title)"

  escape_and_finish
  [ "$s" -eq 0 ] || fail "Escape: status $s"
  [ -s "$tmp/err" ] && fail "standard error: $(cat "$tmp/err")"
fi

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "HUD tests passed"
