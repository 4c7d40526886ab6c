#!/usr/bin/env bash
# The campaign on screen, under an X server: a synthetic first game in the
# game library, its campaign's own art and battle files in place; a scripted
# click (YELT_CLICKS) presses the start screen's Campaign, which shows the
# campaign map (a pixel of the synthetic map's colour); a drag of the map
# with the pointer, sent once that picture is sampled, scrolls it (a
# province's colour moves left by the drag), and Battle opens the campaign's
# first battle; leaving the battle (Control+Q, the menu's command) brings
# back the start screen. With CAMPAIGN_TEST_SHOTS set, the screenshots are
# kept there.
# usage: campaign_test.sh TOLVARAN MAKE_GAME_FOLDER
set -euo pipefail
prog=$1
make_folder=$2
. "$(dirname "$0")/x_test_helpers.sh"

"$make_folder" "$tmp/user/games/talvorian" campaign >/dev/null

shots_dir=${CAMPAIGN_TEST_SHOTS:-}

# The start screens are drawn 5/3 times their size in the 1280 x 800 window,
# and so is the campaign dialog (600 x 450), centred in the 768 x 480 frame
# at (84, 15): dialog point (x, y) lies at window ((84 + x) * 5/3, (15 + y) * 5/3).
# The synthetic map's colour (palette index 42).
map_colour='18,146,213'
# A point of the map clear of every province, and one inside province 2.
map_x=890 map_y=525
area_x=666 area_y=346
# The scripted click: the title picture's Campaign button.
export YELT_CLICKS="951,374"
start || exit 1
wait_title "tolvaran: Synthetic Battles" || fail "start title: $(xdotool getwindowname "$wid")"

wait_pixel map "$map_x" "$map_y" "$map_colour" ||
  fail "no campaign map: $(pixel map "$map_x" "$map_y"): $(cat "$tmp/err")"
area=$(pixel map "$area_x" "$area_y")
echo "$area" | grep -q "$map_colour" && fail "province 2 shows the bare map: $area"

# A drag of the map 102 frame pixels (170 window pixels) to the left, sent
# once: a second drag would scroll it further.
xdotool mousemove --window "$wid" "$map_x" "$map_y" mousedown 1 \
  mousemove --window "$wid" $((map_x - 85)) "$map_y" \
  mousemove --window "$wid" $((map_x - 170)) "$map_y" mouseup 1
scrolled() {
  shot scrolled
  [ "$(pixel scrolled $((area_x - 170)) "$area_y")" = "$area" ] &&
    pixel scrolled "$area_x" "$area_y" | grep -qv "$area"
}
until_ok 600 scrolled || fail "the drag did not scroll the map: $(pixel scrolled $((area_x - 170)) "$area_y") for $area"

# Battle.
click_until "title_matches 'tolvaran: *(Normal*'" 313 747 || fail "no campaign battle: $(xdotool getwindowname "$wid"): $(cat "$tmp/err")"
shot battle

leave_battle "tolvaran: Synthetic Battles" || fail "back title: $(xdotool getwindowname "$wid")"
# The title picture's colour (palette index 225) again.
wait_pixel back 640 50 '133,197,30' || fail "no title picture after the battle: $(pixel back 640 50)"

escape_and_finish
[ "$s" -eq 0 ] || fail "Escape: status $s: $(cat "$tmp/err")"

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "campaign tests passed"
