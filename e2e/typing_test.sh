#!/usr/bin/env bash
# type_into on a program that is busy while the keys arrive: the host
# dialog's port field typed once as it comes, then (after other text) again
# with the program stopped for 12 s from the first key on (a loaded
# machine's slow key). The field must show the same text both times: a key
# typed again while the first is still on its way would show twice.
# usage: typing_test.sh TOLVARAN MAKE_GAME_FOLDER NET_POINTS
set -euo pipefail
prog=$1
make_folder=$2
net_points=$3
. "$(dirname "$0")/x_test_helpers.sh"

data=$("$make_folder" "$tmp/game")
"$net_points" "$data" >"$tmp/points"
point() { awk -v n="$1" '$1 == n { print $2, $3 }' "$tmp/points"; }
field=$(awk '$1 == "server_port_area" { print $2 }' "$tmp/points")

start "$data" || exit 1
# The start screen's Network button, OK (hosting), the port field.
wait_steady screen || true
for p in "840 405" "$(point enum_ok)" "$(point server_port)"; do
  read -r x y <<<"$p"
  click_in_window "$x" "$y"
  wait_for_change screen || fail "the click at $x, $y changed nothing"
  wait_steady screen || true
done
xdotool windowfocus "$wid" 2>/dev/null || true

type_into "$field" 12 || fail "the port field does not show 12"
wait_steady expected "$field" || true
# Other text, which type_into can tell from 12 even when the program is
# busy before the first key.
type_into "$field" 34 || fail "the port field does not show 34"

# The first key of the second typing stops the program for 12 s.
stopper=
xdotool() {
  if [ "$1" = type ] && [ -z "$stopper" ]; then
    (
      sleep 0.1
      kill -STOP "$pid"
      sleep 12
      kill -CONT "$pid"
    ) &
    stopper=$!
  fi
  command xdotool "$@"
}
type_into "$field" 12 || fail "the port field does not show 12 after the program was busy"
unset -f xdotool
wait "$stopper"
wait_steady busy "$field" || true
s=0
picture_differs expected busy || s=$?
[ "$s" -eq 1 ] || fail "the port field after the program was busy differs from 12 typed at once"

escape_and_finish
if [ "$failures" -ne 0 ]; then
  cp "$tmp/expected.png" "$tmp/busy.png" "${TYPING_TEST_SHOTS:-$tmp}/" 2>/dev/null || true
  exit 1
fi
echo "typing tests passed"
