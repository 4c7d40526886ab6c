#!/usr/bin/env bash
# Two players over the network, under one X server: two instances of the
# program, each with its own user folder, start on the same synthetic data
# folder. A hosts through the start screen's Network button (a port the
# system chooses, typed into the host dialog); B joins 127.0.0.1 on that
# port through the join dialog. A picks the first battle on its start
# screens, which starts on both. B chats through the Options menu; A moves a
# unit with two clicks; both give orders with the keyboard (each key on the
# machine that may act only). At the end each saves through the save dialog:
# the two saves are equal byte for byte, and the two windows show the same
# battlefield. With NET_TEST_SHOTS set, the screenshots are kept there.
# usage: net_test.sh TOLVARAN MAKE_GAME_FOLDER PLAY_POINTS NET_POINTS
set -euo pipefail
prog=$1
make_folder=$2
play_points=$3
net_points=$4
. "$(dirname "$0")/x_test_helpers.sh"

pid_a= pid_b= wid_a=
stop_both() {
  for p in $pid_a $pid_b; do kill "$p" 2>/dev/null || true; done
  cleanup
}
trap stop_both EXIT

data=$("$make_folder" "$tmp/game")
"$net_points" "$data" >"$tmp/points"
point() { awk -v n="$1" '$1 == n { print $2, $3 }' "$tmp/points"; }
# area NAME: the part of the window that NAME's control (or the message
# window's lines, log_lines) takes, as an ImageMagick geometry.
area() { awk -v n="$1_area" '$1 == n { print $2 }' "$tmp/points"; }
move=$("$play_points" "$data" | tail -n 2 | head -n 1)

# launch NAME USER X: the program on the data folder as that user, its
# window moved to (X, 0); sets wid_NAME and pid_NAME.
launch() {
  local name=$1 user=$2 x=$3 w=
  mkdir -p "$tmp/$name"
  USER=$user YELT_SAVES=$tmp/$name/saves "$prog" "$data" >"$tmp/$name.out" 2>"$tmp/$name.err" &
  eval "pid_$name=$!"
  local p=$!
  # The other instance's window is not this one's, whatever the search finds.
  for _ in $(seq 1 600); do
    w=$(xdotool search --onlyvisible --pid "$p" --name '^tolvaran' 2>/dev/null | grep -vx "${wid_a:-none}" |
      tail -n 1 || true)
    [ -n "$w" ] && break
    sleep 0.1
  done
  [ -n "$w" ] || { fail "no window for $name: $(cat "$tmp/$name.err")"; return 1; }
  for _ in $(seq 1 300); do
    [ "$(xdotool getwindowname "$w")" != tolvaran ] && break
    sleep 0.1
  done
  xdotool windowmove "$w" "$x" 0
  eval "wid_$name=$w"
}

shot() { # shot NAME WINDOW
  xwd -silent -id "$2" | convert xwd:- -depth 8 "$tmp/$1.png"
  if [ -n "${NET_TEST_SHOTS:-}" ]; then cp "$tmp/$1.png" "$NET_TEST_SHOTS/"; fi
}
click() { # click WINDOW X Y
  xdotool mousemove --window "$1" "$2" "$3"
  sleep 0.3
  xdotool click 1
  sleep 0.7
}
# Keys go to the window with the keyboard focus, which each instance takes
# when its window opens: the window is given the focus, and the pointer
# rests in a corner of its status bar.
focus() {
  xdotool windowfocus "$1" 2>/dev/null || true
  xdotool mousemove --window "$1" 5 795
  sleep 0.5
}
keys() { # keys WINDOW KEY...
  local w=$1
  shift
  focus "$w"
  xdotool key --delay 80 "$@"
  sleep 0.5
}
# typed WINDOW FIELD TEXT: type_into the edit field in focus, whose area
# FIELD names.
typed() {
  focus "$1"
  wid=$1
  type_into "$(area "$2")" "$3" || fail "the field $2 does not show \"$3\""
}
wait_title() { # wait_title WINDOW GLOB
  for _ in $(seq 1 300); do
    # shellcheck disable=SC2254
    case "$(xdotool getwindowname "$1")" in $2) return 0 ;; esac
    sleep 0.1
  done
  return 1
}

launch a Alda 0 || exit 1
launch b Bren 1300 || exit 1
# The window B covered while it opened draws again.
sleep 2
# Both on the title screen: its Network button.
wait_title "$wid_a" "tolvaran: Synthetic Battles" || fail "A's title: $(xdotool getwindowname "$wid_a")"
wait_title "$wid_b" "tolvaran: Synthetic Battles" || fail "B's title: $(xdotool getwindowname "$wid_b")"
sleep 1
shot a_title "$wid_a"

# A hosts: Network, OK (hosting is the first row), "0" typed in the port
# field, Enter.
click "$wid_a" 840 405
shot a_enum "$wid_a"
read -r x y < <(point enum_ok)
click "$wid_a" "$x" "$y"
read -r x y < <(point server_port)
click "$wid_a" "$x" "$y"
typed "$wid_a" server_port 0
shot a_host "$wid_a"
keys "$wid_a" Return
wait_line "$tmp/a.out" '^waiting for the other player on port [1-9]' || {
  fail "A does not host: $(cat "$tmp/a.out" "$tmp/a.err")"
  exit 1
}
port=$(sed -n 's/^waiting for the other player on port \([0-9]*\)$/\1/p' "$tmp/a.out" | head -n 1)
sleep 1
shot a_list "$wid_a"

# B joins: Network, the second row, OK, the host and port typed (each field
# clicked first), Enter.
click "$wid_b" 840 405
read -r x y < <(point enum_join)
click "$wid_b" "$x" "$y"
read -r x y < <(point enum_ok)
click "$wid_b" "$x" "$y"
read -r x y < <(point client_host)
click "$wid_b" "$x" "$y"
typed "$wid_b" client_host 127.0.0.1
read -r x y < <(point client_port)
click "$wid_b" "$x" "$y"
typed "$wid_b" client_port "${port:-1}"
shot b_join "$wid_b"
keys "$wid_b" Return
sleep 1
shot b_joined "$wid_b"

# A picks the battle once B has joined (B's message says so): the first one
# is selected; OK on the map, the sides (the computer's side is the
# guest's) and the rout levels, each once A shows the screen before it.
wid=$wid_b
wait_for_change b_join || fail "B shows no answer to its join"
wid=$wid_a
for p in "322 687" "564 470" "555 559"; do
  window_shot a_pick
  read -r x y <<<"$p"
  click "$wid_a" "$x" "$y"
  wait_for_change a_pick || fail "A's screen stayed after the click at $x, $y"
  wait_steady a_pick || true
done
if ! wait_title "$wid_a" "tolvaran: TEST.MAP (*"; then
  shot a_no_battle "$wid_a"
  fail "no battle on A: $(xdotool getwindowname "$wid_a"): $(cat "$tmp/a.out" "$tmp/a.err")"
fi
wait_title "$wid_b" "tolvaran: TEST.MAP (*" || fail "no battle on B: $(xdotool getwindowname "$wid_b"): $(cat "$tmp/b.err")"
[ "$failures" -eq 0 ] || exit 1
sleep 1
shot a_battle "$wid_a"
shot b_battle "$wid_b"

# Both show the message log (Options, Message Log); B chats through Options,
# Chat..., and the line shows in the lines of A's message window; A answers,
# and its line shows in B's.
log_lines=$(area log_lines)
read -r ox oy < <(point options_title)
read -r lx ly < <(point log_item)
read -r cx cy < <(point chat_item)
for w in "$wid_a" "$wid_b"; do
  click "$w" "$ox" "$oy"
  click "$w" "$lx" "$ly"
done
focus "$wid_a"
wid=$wid_a
wait_steady a_log "$log_lines" || true
click "$wid_b" "$ox" "$oy"
click "$wid_b" "$cx" "$cy"
typed "$wid_b" chat_text "good luck"
shot b_chat "$wid_b"
keys "$wid_b" Return
focus "$wid_a"
wid=$wid_a
wait_for_change a_log "$log_lines" || fail "B's chat line does not show in A's message window"
shot a_chat "$wid_a"
# A answers, sending with the dialog's button.
focus "$wid_b"
wid=$wid_b
wait_steady b_log "$log_lines" || true
click "$wid_a" "$ox" "$oy"
click "$wid_a" "$cx" "$cy"
typed "$wid_a" chat_text "you too"
read -r x y < <(point chat_send)
click "$wid_a" "$x" "$y"
focus "$wid_b"
wid=$wid_b
wait_for_change b_log "$log_lines" || fail "A's chat line does not show in B's message window"
shot b_chatted "$wid_b"

# A unit moves with two clicks on the machine whose leader is active (both
# show the same view); then both finish activations in turn, a key on the
# machine whose turn it is not doing nothing.
IFS=';' read -r sel dest <<<"$move"
mover=
for n in a b; do
  eval "w=\$wid_$n"
  click "$w" "${sel%,*}" "${sel#*,}"
  click "$w" "${dest%,*}" "${dest#*,}"
  if wait_line "$tmp/$n.out" '^moved$' 300; then
    mover=$n
    break
  fi
done
[ -n "$mover" ] || fail "no move on either: $(cat "$tmp/a.out" "$tmp/b.out")"
echo "the unit moved by clicks on ${mover:-neither}"
wait_line "$tmp/a.out" '^moved$' && wait_line "$tmp/b.out" '^moved$' || fail "the move is not on both"
for _ in 1 2 3 4; do
  keys "$wid_a" m
  keys "$wid_b" m
done
sleep 2

# Each saves the battle under the same name and description, once both
# have played the same orders: their titles (which show the status line)
# agree and stay so for a second. The name is typed once the save dialog
# shows.
titles_agree() {
  [ "$(xdotool getwindowname "$wid_a")" = "$(xdotool getwindowname "$wid_b")" ]
}
settled=
for _ in $(seq 1 120); do
  if titles_agree; then
    sleep 1
    if titles_agree; then settled=1; break; fi
  fi
  sleep 0.5
done
[ -n "$settled" ] || fail "the two battles never agreed: $(xdotool getwindowname "$wid_a") / $(xdotool getwindowname "$wid_b")"
for n in a b; do
  eval "w=\$wid_$n"
  wid=$w
  focus "$w"
  window_shot before_save
  # Without the dialog the name's keys would be orders in the battle.
  key_until "picture_changed before_save" ctrl+s || { fail "no save dialog on $n"; continue; }
  xdotool key --delay 80 Tab BackSpace BackSpace BackSpace BackSpace BackSpace N e t Return
  wait_line "$tmp/$n.out" "^saved .*Net.sav$" || fail "$n did not save: $(cat "$tmp/$n.out" "$tmp/$n.err")"
done
[ -f "$tmp/a/saves/Net.sav" ] && [ -f "$tmp/b/saves/Net.sav" ] || fail "a save is missing"
cmp "$tmp/a/saves/Net.sav" "$tmp/b/saves/Net.sav" || fail "the two saves differ: $(diff "$tmp/a/saves/Net.sav" "$tmp/b/saves/Net.sav" | head -n 20)"
orders=$(grep -cvE '^(tolvaran|description|scenario|computer|levels|triarii|extra_victory|deploy|options|campaign)( |$)' \
  "$tmp/a/saves/Net.sav" || true)
[ "${orders:-0}" -ge 4 ] || fail "only ${orders:-0} orders in the save: $(cat "$tmp/a/saves/Net.sav")"
if [ -n "${NET_TEST_SHOTS:-}" ]; then cp "$tmp/a/saves/Net.sav" "$NET_TEST_SHOTS/"; fi

# The two pictures agree once both have settled.
focus "$wid_a"
wid=$wid_a
wait_steady a_end || true
focus "$wid_b"
wid=$wid_b
wait_steady b_end || true
if [ -n "${NET_TEST_SHOTS:-}" ]; then cp "$tmp/a_end.png" "$tmp/b_end.png" "$NET_TEST_SHOTS/"; fi
differ=$(compare -metric AE "$tmp/a_end.png" "$tmp/b_end.png" null: 2>&1 || true)
[ "$differ" = 0 ] || fail "the two battles' pictures differ in $differ pixels"

for n in a b; do
  eval "wid=\$wid_$n pid=\$pid_$n"
  escape_and_finish
  [ "$s" -eq 0 ] || fail "$n's Escape: status $s"
  [ -s "$tmp/$n.err" ] && fail "$n's standard error: $(cat "$tmp/$n.err")"
done

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "network tests passed"
