#!/usr/bin/env bash
# The scenario editor under an X server, as a new user meets it: a library
# holding the synthetic third game; the editor opens; clicks start a new
# map, paint a hill, choose both sides' nations, place a leader from the
# catalogue and a unit of its group (and the visitor's leader), and save:
# the four files appear in the scenarios folder. Leaving returns to the
# start. Opened again, the saved scenario is opened and "Save and play"
# starts its battle, with nothing on standard error. With EDITOR_TEST_SHOTS
# set, the screenshots are kept there.
# usage: editor_test.sh TOLVARAN MAKE_GAME_FOLDER EDITOR_POINTS
set -euo pipefail
prog=$1
make_folder=$2
editor_points=$3
. "$(dirname "$0")/x_test_helpers.sh"

export YELT_EDITOR=1
mkdir -p "$tmp/user/games" "$tmp/user/scenarios"
data=$("$make_folder" "$tmp/user/games/ilvret" ilvret "title=The Vandrelle of Ilvret (synthetic)")
printf 'game ilvret\n' >"$tmp/user/settings.txt"
"$editor_points" "$data" "$tmp/user/scenarios" >"$tmp/points" || { fail "editor_points"; exit 1; }
hex() { awk -v c="$1" -v r="$2" '$1 == "hex" && $2 == c && $3 == r { print $4, $5 }' "$tmp/points"; }
colour() { awk -v n="$1" '$1 == "colour" && $2 == n { print $3 "," $4 "," $5 }' "$tmp/points"; }
paper=$(colour paper)

shot() {
  xwd -silent -id "$wid" | convert xwd:- -depth 8 "$tmp/$1.png"
  if [ -n "${EDITOR_TEST_SHOTS:-}" ]; then cp "$tmp/$1.png" "$EDITOR_TEST_SHOTS/"; fi
}
pixel() { convert "$tmp/$1.png" -format "%[pixel:p{$2,$3}]" info:; }
at() {
  xdotool mousemove --window "$wid" "$1" "$2" click 1
  sleep 0.4
}
# The window point of a File tab control, for the scenarios folder as it is now.
control() {
  "$editor_points" "$data" "$tmp/user/scenarios" | awk -v n="$1" '$1 == "control" && $2 == n { print $3, $4 }'
}
wait_title() {
  for _ in $(seq 1 150); do
    xdotool getwindowname "$wid" | grep -q "$1" && return 0
    sleep 0.2
  done
  fail "the title never showed \"$1\": $(xdotool getwindowname "$wid")"
  return 1
}
open_editor() {
  start
  wait_title "Scenario editor" || return 1
  # The panel's paper at the right edge once the first frame is drawn.
  for _ in $(seq 1 100); do
    shot "$1"
    pixel "$1" 1200 400 | grep -q "($paper" && return 0
    sleep 0.2
  done
  fail "no editor panel: $(pixel "$1" 1200 400), paper $paper"
  return 1
}

# Run 1: a new scenario, saved, then leaving.
open_editor editor-opened || exit 1
at 1235 67  # New: the Scenario tab follows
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
at "$x" "$y"
sleep 1
shot left
xdotool getwindowname "$wid" | grep -q "Scenario editor" && fail "still in the editor after leaving"
kill "$pid"
wait "$pid" || true
pid=
[ -s "$tmp/err" ] && fail "standard error after leaving: $(cat "$tmp/err")"

# Run 2: the saved scenario opened again and played.
open_editor editor-again || exit 1
read -r x y < <(control OpenMine)
[ -n "$x" ] || fail "mybattle.scn is not listed"
at "$x" "$y"
at 1238 19  # back to the File tab
shot reopened
read -r x y < <(control SaveAndPlay)
at "$x" "$y"
wait_title "Turn 1" || true
sleep 2
shot battle
xdotool getwindowname "$wid" | grep -q "Scenario editor" && fail "the battle did not start"
[ -s "$tmp/err" ] && fail "standard error: $(cat "$tmp/err")"
kill "$pid"
wait "$pid" || true
pid=

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "editor tests passed"
