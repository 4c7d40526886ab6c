#!/usr/bin/env bash
# The scenario editor under an X server, as a new user meets it: a library
# holding the synthetic third game opens on its start screen; its Scenario
# Editor button opens the editor; clicks start a new map, paint a hill,
# choose both sides' nations, place a leader from the catalogue and a unit of
# its group (and the visitor's leader), and save: the four files appear in
# the scenarios folder. Leaving returns to the start screen. The editor is
# opened again from there, the saved scenario opened and "Save and play"
# starts its battle with the computer on the visitor side and nothing on
# standard error; Control+S saves it, and leaving the battle returns to the
# start screen. A new run, on the first game's start screen, loads that save
# from its Load Game button: the battle shows as it did when it was saved, in
# the third game's art. With EDITOR_TEST_SHOTS set, the screenshots are kept
# there.
# usage: editor_test.sh TOLVARAN MAKE_GAME_FOLDER EDITOR_POINTS
set -euo pipefail
prog=$1
make_folder=$2
editor_points=$3
. "$(dirname "$0")/x_test_helpers.sh"

mkdir -p "$tmp/user/games" "$tmp/user/scenarios"
data=$("$make_folder" "$tmp/user/games/ilvret" ilvret "title=The Vandrelle of Ilvret (synthetic)")
printf 'game ilvret\n' >"$tmp/user/settings.txt"
"$editor_points" "$data" "$tmp/user/scenarios" >"$tmp/points" || { fail "editor_points"; exit 1; }
hex() { awk -v c="$1" -v r="$2" '$1 == "hex" && $2 == c && $3 == r { print $4, $5 }' "$tmp/points"; }
colour() { awk -v n="$1" '$1 == "colour" && $2 == n { print $3 "," $4 "," $5 }' "$tmp/points"; }
read -r editor_x editor_y < <(awk '$1 == "button" && $2 == "ScenarioEditor" { print $3, $4 }' "$tmp/points")
battle_area=$(awk '$1 == "area" && $2 == "Battle" { print $3 }' "$tmp/points")
paper=$(colour paper)
shots_dir=${EDITOR_TEST_SHOTS:-}
# A click that changes the picture: waits until it shows, then keeps the
# new picture as "last".
last_step=0
at() {
  xdotool mousemove --window "$wid" "$1" "$2" click 1
  last_step=$((last_step + 1))
  # Up to a minute: a loaded machine draws a frame of this build slowly.
  wait_for_change last || wait_for_change last || fail "click $last_step at $1,$2 changed nothing"
  wait_steady last || fail "after click $last_step at $1,$2 the picture never held still"
}
# The window point of a File tab control, for the scenarios folder as it is now.
control() {
  "$editor_points" "$data" "$tmp/user/scenarios" | awk -v n="$1" '$1 == "control" && $2 == n { print $3, $4 }'
}
wait_title() {
  for _ in $(seq 1 300); do
    xdotool getwindowname "$wid" | grep -q "$1" && return 0
    sleep 0.2
  done
  fail "the title never showed \"$1\": $(xdotool getwindowname "$wid")"
  return 1
}
# The start screen's Scenario Editor button, then the panel: its paper at
# the bottom right, above the status strip, and its ink edge.
open_editor() {
  xdotool mousemove --window "$wid" "$editor_x" "$editor_y" click 1
  wait_title "Scenario editor" || return 1
  wait_steady last || fail "the editor's picture never held still"
  shot "$1"
  pixel "$1" 1275 740 | grep -q "($paper" || fail "no editor panel: $(pixel "$1" 1275 740), paper $paper"
  pixel "$1" 960 400 | grep -q "($paper" && fail "no ink edge left of the panel"
  return 0
}

start || exit 1
wait_title "Vandrelle" || exit 1
wait_steady title || fail "the start screen never held still"
shot title
title=$(xdotool getwindowname "$wid")

# A new scenario, saved, then leaving.
open_editor editor-opened || exit 1
at 1235 67  # New: the Scenario tab follows
shot new-map
at 1023 199 # home nation: Greek
at 1023 243 # visitor nation: Greek, then Persian
at 1023 243
shot scenario
at 998 19   # Map tab
at 1018 90  # Level 3
read -r x y < <(hex 6 24)
at "$x" "$y"
shot painted
at 1058 19  # Units tab
at 1100 265 # the Legate
read -r x y < <(hex 6 25)
at "$x" "$y"
at 1100 283 # a Phalanx joins its group
read -r x y < <(hex 7 25)
at "$x" "$y"
at 1193 50  # the visitor side
at 1100 265
read -r x y < <(hex 14 24)
at "$x" "$y"
shot placed
at 1238 19  # File tab
read -r x y < <(control Save)
at "$x" "$y"
shot saved
for f in mybattle.scn MYBATTLE.MAP MYBATTLE_H1.AI MYBATTLE_V1.AI; do
  ls "$tmp/user/scenarios" | grep -qix "$f" || fail "$f not saved: $(ls "$tmp/user/scenarios")"
done
read -r x y < <(control LeaveEditor)
xdotool mousemove --window "$wid" "$x" "$y" click 1
wait_title "$title" || exit 1
wait_for_picture title || fail "leaving did not bring back the start screen"
shot left
[ -s "$tmp/err" ] && fail "standard error after leaving: $(cat "$tmp/err")"

# Opened again from the start screen: the saved scenario opened and played.
open_editor editor-again || exit 1
read -r x y < <(control OpenMine)
[ -n "$x" ] || fail "mybattle.scn is not listed"
at "$x" "$y"
shot reopened
at 1238 19  # back to the File tab
read -r x y < <(control SaveAndPlay)
xdotool mousemove --window "$wid" "$x" "$y" click 1
wait_title "Turn 1" || exit 1
wait_for_change last || fail "the editor's picture stayed after Save and Play"
wait_steady battle || fail "the battle's picture never held still"
shot battle
# The user's leader waits for the user; Next Phase hands the turn on, the
# computer plays the visitor's leader (its line on standard output) and the
# next turn comes back to the user.
# The computer's leader can take a while on a loaded machine: a second
# Next Phase would end the user's turn 2.
again_tenths=600 key_until "title_matches '*Turn 2*'" Return || fail "Next Phase did not bring turn 2: $(xdotool getwindowname "$wid")"
grep -q "^computer: " "$tmp/out" || fail "the computer did not play the visitor's side: $(cat "$tmp/out")"
# The turn's overview window opens a moment after the title shows turn 2:
# the battle is saved with it, and turn 1 did not show it. The saved
# picture leaves out the status bar, whose line tells of the save.
wait_tenths=600 wait_for_change battle || fail "turn 2 looks as turn 1 did"
wait_steady saved-battle "$battle_area" || fail "turn 2's picture never held still"
shot turn-2
xdotool getwindowname "$wid" | grep -q "Scenario editor" && fail "the battle did not start"
[ -s "$tmp/err" ] && fail "standard error: $(cat "$tmp/err")"

# Control+S and Enter save the test battle.
chord ctrl+s
wait_for_change saved-battle "$battle_area" || fail "no save dialog after Ctrl+S"
xdotool key --window "$wid" Return
wait_line "$tmp/out" "^saved .*Save1.sav$" 600 || fail "no save: $(cat "$tmp/out") $(cat "$tmp/err")"
wait_for_picture saved-battle "$battle_area" || fail "the battle did not come back after the save dialog"

# Leaving the battle returns to the start screen.
leave_battle "$title" || fail "leaving the battle: title $(xdotool getwindowname "$wid")"
wait_for_picture title || fail "leaving the battle did not bring back the start screen"
shot back
[ -s "$tmp/err" ] && fail "standard error after the battle: $(cat "$tmp/err")"

escape_and_finish
[ "$s" -eq 0 ] || fail "Escape: status $s: $(cat "$tmp/err")"

# A new run on the first game: the save of the test battle loads from its
# start screen's Load Game button, as the third game's battle. The run is on
# the first game's start screen (its title, and not the third game's
# picture: each game has its own palette) before the button is pressed.
first_title="The Vandrelle of Talvorian (synthetic)"
first=$("$make_folder" "$tmp/user/games/talvorian" "title=$first_title")
printf 'game talvorian\n' >"$tmp/user/settings.txt"
read -r load_x load_y < <("$editor_points" "$first" "$tmp/user/scenarios" |
  awk '$1 == "button" && $2 == "LoadGame" { print $3, $4 }')
if start; then
  until_ok 600 title_is "tolvaran: $first_title" ||
    { fail "the second run is not on the first game's start screen: $(xdotool getwindowname "$wid")"; exit 1; }
  wait_steady first-game || fail "the first game's start screen never held still"
  shot first-game
  picture_differs title first-game || { fail "the first game's start screen looks like the third game's"; exit 1; }
  xdotool mousemove --window "$wid" "$load_x" "$load_y" click 1
  wait_for_change first-game || fail "no load dialog after Load Game"
  wait_steady load-dialog || fail "the load dialog never held still"
  xdotool key --window "$wid" --delay 60 shift+s a v e 1 Return
  wait_title "Turn 2" || { fail "the save did not load: $(cat "$tmp/err")"; exit 1; }
  # The battle as it was saved: the turn's overview window over it, in the
  # third game's art and palette. Only the status line differs.
  if ! wait_tenths=600 wait_for_picture saved-battle "$battle_area"; then
    fail "the loaded battle is not the saved one: $(compare -metric AE "$tmp/saved-battle.png" "$tmp/wait_now.png" null: 2>&1) pixels differ"
  fi
  shot loaded
  [ -s "$tmp/err" ] && fail "standard error after loading: $(cat "$tmp/err")"
  escape_and_finish
  [ "$s" -eq 0 ] || fail "Escape after loading: status $s: $(cat "$tmp/err")"
fi

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "editor tests passed"
