#!/usr/bin/env bash
# Saving and loading on screen, under an X server: on the synthetic play
# scenario a YELT_CLICKS script selects a unit and moves it; Ctrl+S opens the
# save dialog, Tab moves to the name field, the name is typed (with a
# capital letter, through the window's text input) and Enter
# saves. The program ends; a second run loads the save by Ctrl+L, the typed
# name and Enter, and shows the same picture as the first run did. The first
# run names the battle by a path relative to its working folder, as a shell's
# completion gives it; the second runs in another folder.
# usage: save_load_test.sh TOLVARAN MAKE_GAME_FOLDER PLAY_POINTS
set -euo pipefail
prog=$1
make_folder=$2
play_points=$3
. "$(dirname "$0")/x_test_helpers.sh"

shot() {
  # The water and the cursor move on their own: compare the picture without
  # the pointer, after the last animation has ended.
  xdotool mousemove --window "$wid" 5 795
  wait_steady "$1" || true
}

data=$("$make_folder" "$tmp/game")
"$play_points" "$data" >"$tmp/points"
script=$(tail -n 2 "$tmp/points" | head -n 1)

here=$(pwd)
cd "$(dirname "$data")"
YELT_CLICKS=$script start "$data" "$(basename "$data")/PLAY.SCN" && started=1 || started=0
cd "$here"
if [ "$started" = 1 ]; then
  wait_line "$tmp/out" '^moved$' 600 || fail "no move: $(cat "$tmp/out")"
  shot played
  # The name field holds "Save1": five Backspaces clear it. The keys are
  # typed once the dialog shows. Ctrl+S and Ctrl+L below are each sent once,
  # as one quick chord: a shortcut acts on its first press.
  chord ctrl+s
  wait_for_change played || fail "no save dialog after one Ctrl+S"
  xdotool key --delay 60 Tab BackSpace BackSpace BackSpace BackSpace BackSpace shift+m i n e Return
  wait_line "$tmp/out" "^saved .*Mine.sav$" 600 || fail "no save: $(cat "$tmp/out") $(cat "$tmp/err")"
  [ -f "$YELT_SAVES/Mine.sav" ] || fail "no file Mine.sav in the saves folder"
  # The title shows the status line the bar shows, with no further input.
  wait_title "*| saved *Mine.sav" || fail "title \"$(xdotool getwindowname "$wid")\" without the save's status line"
  escape_and_finish
  [ "$s" -eq 0 ] || fail "Escape: status $s"
  [ -s "$tmp/err" ] && fail "standard error: $(cat "$tmp/err")"
fi

if start "$data" PLAY.SCN; then
  shot fresh
  chord ctrl+l
  wait_for_change fresh || fail "no load dialog after one Ctrl+L"
  xdotool key --delay 60 shift+m i n e Return
  # Until the loaded battle's picture has come (it may never, on failure).
  xdotool mousemove --window "$wid" 5 795
  wait_for_picture played || true
  shot loaded
  [ -s "$tmp/err" ] && fail "standard error after loading: $(cat "$tmp/err")"
  differ=$(compare -metric AE "$tmp/played.png" "$tmp/loaded.png" null: 2>&1 || true)
  [ "$differ" = 0 ] || fail "the loaded picture differs from the saved one in $differ pixels"
  escape_and_finish
  [ "$s" -eq 0 ] || fail "Escape after loading: status $s"
fi

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "save and load tests passed"
