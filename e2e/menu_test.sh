#!/usr/bin/env bash
# The game menu and the information screens on screen, under an X server, on
# the synthetic play scenario: clicking a menu title opens its drop-down in
# the highlight colour; Zoom Out changes the zoom level and the window
# title; About opens the text window (its frame, white text area and the
# credits' lines) and its button closes it; the help contents list the
# synthetic topics as links, and a link opens its topic. A second run plays a
# scenario where the computer routs a home unit and the home leader's rally
# of it fails: the rally dialog shows, and a click on its OK closes it.
# usage: menu_test.sh TOLVARAN MAKE_GAME_FOLDER MENU_POINTS RALLY_POINTS
set -euo pipefail
prog=$1
make_folder=$2
menu_points=$3
rally_points=$4
. "$(dirname "$0")/x_test_helpers.sh"

# Colour i of the synthetic palette (testkit game_folder_colour).
colour() {
  local i=$1
  echo "$((i * 37 % 256)),$((i * 101 % 256)),$((255 - i))"
}
highlight=$(colour 4)
frame=$(colour 248)
white=$(colour 255)
link=$(colour 2)
text=$(colour 236) # the darkest colour of the palette: the game font's
face=$(colour 200) # BACKGND.EIF "Blocks": the dialogs' face

shot() {
  xwd -silent -id "$wid" | convert xwd:- -depth 8 "$tmp/$1.png"
}
pixel() {
  convert "$tmp/$1.png" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}
# Whether a colour shows in a box (w x h at x, y) of a shot.
shows() {
  convert "$tmp/$1.png" -crop "$4x$5+$2+$3" -format %c histogram:info: | grep -q "($6)"
}
# Polls until a pixel of a new shot is (=) or is not (!=) a colour; a busy
# machine may draw the next frame late.
until_pixel() {
  local name=$1 x=$2 y=$3 op=$4 want=$5
  for _ in $(seq 1 100); do
    shot "$name"
    if [ "$(pixel "$name" "$x" "$y")" "$op" "$want" ]; then return 0; fi
    sleep 0.3
  done
  return 1
}
click() {
  xdotool mousemove --window "$wid" "$1" "$2"
  sleep 0.3
  xdotool click 1
  sleep 0.7
}

data=$("$make_folder" "$tmp/game")
read -r vx vy zx zy hx hy ax ay cx cy < <("$menu_points" "$data")

if start "$data" PLAY.SCN; then
  name=$(xdotool getwindowname "$wid")
  case $name in *Normal*) ;; *) fail "the battle does not start at the normal zoom: $name" ;; esac

  click "$vx" "$vy"
  until_pixel menu $((vx - 6)) 2 = "$highlight" || fail "no highlight $highlight on the open title: $(pixel menu $((vx - 6)) 2)"
  click "$zx" "$zy"
  until_pixel zoomed $((vx - 6)) 2 != "$highlight" || fail "the menu stayed open after its item was chosen"
  name=$(xdotool getwindowname "$wid")
  case $name in *"Zoom Out"*) ;; *) fail "Zoom Out did not change the title: $name" ;; esac

  # About: the 560 x 420 box at (360, 189), its text area from (368, 213),
  # one button at (596, 579), 88 x 24.
  click "$hx" "$hy"
  click "$ax" "$ay"
  until_pixel about 880 500 = "$white" || fail "no white text area at (880, 500): $(pixel about 880 500)"
  [ "$(pixel about 360 300)" = "$frame" ] || fail "no text window frame $frame at (360, 300): $(pixel about 360 300)"
  shows about 372 216 400 78 "$text" || fail "no text in the game font's colour $text in the About box"
  click 640 591
  until_pixel closed 880 500 != "$white" || fail "the About box stayed after its button was clicked"

  click "$hx" "$hy"
  click "$cx" "$cy"
  until_pixel contents 880 500 = "$white" || fail "the help contents are not shown"
  shows contents 372 216 300 78 "$link" || fail "no links $link in the help contents"
  click 380 221 # the first topic's line
  for _ in $(seq 1 100); do
    shot topic
    shows topic 372 216 300 78 "$link" || break
    sleep 0.3
  done
  [ "$(pixel topic 880 500)" = "$white" ] || fail "the topic's window is not shown"
  shows topic 372 216 300 78 "$link" && fail "the topic still shows the contents' links"
  shows topic 372 216 300 78 "$text" || fail "no topic text in $text"
  # The first Escape closes the topic's window, the next ends the program.
  escape_and_finish
  [ "$s" -eq 0 ] || fail "Escape: status $s"
  [ -s "$tmp/err" ] && fail "standard error: $(cat "$tmp/err")"
fi

# The rally: Next Phase (Return) as often as the helper found, a click on the
# routed unit, "r". The warning that the leader has nearly finished is
# switched off in the preferences, so the rally's dialog is the one shown.
mkdir -p "$(dirname "$YELT_SAVES")"
echo "finish_leader_dialog 0" >"$(dirname "$YELT_SAVES")/preferences.txt"
read -r presses ux uy okx oky < <("$rally_points" "$data" 2>/dev/null | tail -n 1)
if start "$data" RALLY.SCN ai; then
  # The program takes its input in order: the presses, the click and the
  # key act one after another however slowly it draws.
  xdotool mousemove --window "$wid" 5 795
  returns=()
  for _ in $(seq 1 "$presses"); do returns+=(Return); done
  [ "$presses" -eq 0 ] || key_to_window --delay 100 "${returns[@]}"
  click "$ux" "$uy"
  key_to_window r
  until_pixel rally 640 400 = "$face" || fail "no rally dialog face $face at (640, 400): $(pixel rally 640 400); $(tail -n 3 "$tmp/out")"
  grep -q "rally failed" "$tmp/out" || fail "the rally did not fail: $(tail -n 3 "$tmp/out")"
  click "$okx" "$oky"
  until_pixel rallied 640 400 != "$face" || fail "the rally dialog stayed after its OK was clicked"
  escape_and_finish
  [ "$s" -eq 0 ] || fail "Escape after the rally: status $s"
  [ -s "$tmp/err" ] && fail "standard error after the rally: $(cat "$tmp/err")"
fi

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "menu tests passed"
