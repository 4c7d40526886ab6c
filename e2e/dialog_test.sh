#!/usr/bin/env bash
# A game dialog on screen, under an X server: on the synthetic second game's
# elite scenario both sides are played by people, so once a new turn draws
# an elite leader the game's elite-initiative question opens. It is drawn
# with the game's dialog face and its text in the game font's colour, and a
# click on its "Yes" button answers and closes it. Then the game's message
# box: the first game in the game library opens on its start screens, whose
# History button finds no history program in the folder and says so in the
# game's MESSAGEBOX (string 83), drawn on the dialog face with its lines in
# the font's colour; a click on its OK closes it.
# With DIALOG_TEST_SHOTS set, the screenshots are kept there.
# usage: dialog_test.sh TOLVARAN MAKE_GAME_FOLDER
set -euo pipefail
prog=$1
make_folder=$2
. "$(dirname "$0")/x_test_helpers.sh"

# Colour i of the synthetic palette (testkit game_folder_colour).
colour() {
  local i=$1
  echo "$((i * 37 % 256)),$((i * 101 % 256)),$((255 - i))"
}
face=$(colour 200) # BACKGND.EIF "Blocks"
text=$(colour 236) # the darkest colour of the palette: the game font's

shot() {
  xwd -silent -id "$wid" | convert xwd:- -depth 8 "$tmp/$1.png"
  if [ -n "${DIALOG_TEST_SHOTS:-}" ]; then cp "$tmp/$1.png" "$DIALOG_TEST_SHOTS/"; fi
}
# The colour of one pixel of a shot as "r,g,b".
pixel() {
  convert "$tmp/$1.png" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}

# Shoots the window as NAME until its pixel (X, Y) is COLOUR (with "!"
# before it: until it is not), up to TRIES shots PAUSE seconds apart, running
# STEP before each pause. False when it never is.
shoot_until() {
  local name=$1 x=$2 y=$3 want=$4 tries=$5 pause=$6 step=$7 got
  for _ in $(seq 1 "$tries"); do
    shot "$name"
    got=$(pixel "$name" "$x" "$y")
    if [ "${want#!}" != "$want" ]; then
      [ "$got" != "${want#!}" ] && return 0
    else
      [ "$got" = "$want" ] && return 0
    fi
    $step
    sleep "$pause"
  done
  return 1
}

data=$("$make_folder" "$tmp/game" vorsanth)
# One end of activation ("m") at a time: the next only once the title (which
# shows the status line) has taken this one. Keys sent faster than a loaded
# program takes them pile up and end activations after the dialog opened.
title_before=
title_changed() { [ "$(xdotool getwindowname "$wid")" != "$title_before" ]; }
end_activation() {
  title_before=$(xdotool getwindowname "$wid")
  key_to_window m
  until_ok 300 title_changed || true
}
if start "$data" ELITE.SCN; then
  # The dialog is 180 x 70 dialog units: centred in 1280 x 800 its client
  # area starts at (482, 352); its first line at (499, 365), "Yes" at
  # (534, 423) and 70 x 22 pixels.
  if ! shoot_until now 640 400 "$face" 100 0.3 end_activation; then
    fail "no dialog face $face at (640, 400): $(pixel now 640 400); $(tail -n 5 "$tmp/out")"
  else
    [ "$(pixel now 500 368)" = "$text" ] || fail "no text colour $text at (500, 368): $(pixel now 500 368)"
    xdotool mousemove --window "$wid" 540 430 click 1
    shoot_until answered 640 400 "!$face" 100 0.3 : || fail "the dialog stayed after its button was clicked"
  fi
  escape_and_finish
  [ "$s" -eq 0 ] || fail "Escape: status $s"
  [ -s "$tmp/err" ] && fail "standard error: $(cat "$tmp/err")"
fi

# The start screens draw at 5/3 their size in 1280 x 800: the History
# button's centre lies at (840, 492); the MESSAGEBOX's face covers
# (348..931, 250..549), its first line starts at (348, 283) and its OK
# button covers (357..457, 442..475).
"$make_folder" "$tmp/user/games/talvorian" >/dev/null
title_picture='133,197,30'
export YELT_CLICKS="840,492"
if start; then
  if ! shoot_until message 640 400 "$face" 200 0.2 :; then
    fail "no message box face $face at (640, 400): $(pixel message 640 400); $(tail -n 5 "$tmp/err")"
  else
    [ "$(pixel message 352 290)" = "$text" ] || fail "no text colour $text at (352, 290): $(pixel message 352 290)"
    [ "$(pixel message 640 100)" = "$title_picture" ] || fail "no start screen beside the box: $(pixel message 640 100)"
    xdotool mousemove --window "$wid" 405 458 click 1
    shoot_until message_closed 640 400 "$title_picture" 100 0.3 : ||
      fail "the message box stayed after OK: $(pixel message_closed 640 400)"
  fi
  escape_and_finish
  [ "$s" -eq 0 ] || fail "Escape on the start screen: status $s"
  [ -s "$tmp/err" ] && fail "standard error: $(cat "$tmp/err")"
fi
unset YELT_CLICKS

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "dialog tests passed"
