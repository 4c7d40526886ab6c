#!/usr/bin/env bash
# The imported game's start screens under an X server: a synthetic game in
# the game library opens on its title picture; scripted clicks go through
# the four screens (new battle, a battle on the map, the sides, the rout
# levels) into the battle; leaving the battle (Control+Q) brings back the
# start screen with the game's title. SDL's disk driver writes the mix to a
# file: with YELT_MUTE set it stays silent; in a second run without it, it
# holds the start tune (the game's START.WAV, a 440 Hz tone). With
# START_TEST_SHOTS set, the screenshots are kept there.
# usage: start_screen_test.sh TOLVARAN MAKE_GAME_FOLDER
set -euo pipefail
prog=$1
make_folder=$2
. "$(dirname "$0")/x_test_helpers.sh"

"$make_folder" "$tmp/user/games/talvorian" music >/dev/null

shots_dir=${START_TEST_SHOTS:-}
# The title picture's colour (palette index 225 of the synthetic palette).
title_colour='133,197,30'

# In a 1280 x 800 window the start screens are drawn 5/3 times their size:
# the title picture at (64, 0) of the canvas, the scenario map at (181, 42),
# the sides at (213, 147) and the rout levels at (223, 103).
export YELT_CLICKS="840,275;367,205;322,687;564,470;555,559"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$tmp/muted.raw YELT_MUTE=
start || exit 1
wait_title "tolvaran: Synthetic Battles" || fail "start title: $(xdotool getwindowname "$wid")"
# (The title picture shows for the first 3 s only; the second run, without
# clicks, looks at it.)

# The clicks fall due from 3 s after the start, 2 s apart.
for _ in $(seq 1 300); do
  case "$(xdotool getwindowname "$wid")" in "tolvaran: TEST.MAP ("*) break ;; esac
  sleep 0.1
done
title=$(xdotool getwindowname "$wid")
case "$title" in "tolvaran: TEST.MAP ("*) ;; *) fail "no battle: $title: $(cat "$tmp/err")" ;; esac
shot battle

leave_battle "tolvaran: Synthetic Battles" || fail "back title: $(xdotool getwindowname "$wid")"
wait_pixel back 640 50 "$title_colour" || fail "no title picture after the battle: $(pixel back 640 50)"

escape_and_finish
[ "$s" -eq 0 ] || fail "Escape: status $s: $(cat "$tmp/err")"
loud=$(mix_peak "$tmp/muted.raw")
[ "$loud" = 0 ] || fail "muted, the mix still reaches $loud"

# With sound: the title picture and, in the mix, the start tune.
unset YELT_CLICKS YELT_MUTE
export SDL_DISKAUDIOFILE=$tmp/mix.raw
start || exit 1
wait_pixel sound 640 50 "$title_colour" || fail "no title picture with sound: $(pixel sound 640 50)"
wait_tune "$tmp/mix.raw"
escape_and_finish
[ "$s" -eq 0 ] || fail "Escape with sound: status $s: $(cat "$tmp/err")"
heard=$(tone_seconds "$tmp/mix.raw")
python3 -c "import sys; sys.exit(0 if $heard >= 1.5 else 1)" || fail "the start tune was heard for ${heard} s, not 1.5 s or more"

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "start screen tests passed"
