# Shared by the end-to-end tests of the program under an X server; sourced
# after `prog` is set. Gives: tmp (removed at exit, with the program killed
# if it still runs), fail and failures, start (the program with the given
# arguments, waiting for its window and first frame; sets pid and wid) and
# finish (waits for the program to end; sets s to its status, 124 when it did
# not end and was killed). The waits poll the screen instead of sleeping a
# fixed time, so a loaded machine only makes the tests slower:
# window_shot NAME (the window as $tmp/NAME.png), picture_differs A B,
# picture_changed NAME (a new shot differs from NAME), wait_for_change NAME
# (until the window no longer shows $tmp/NAME.png), wait_for_picture NAME
# (until it shows $tmp/NAME.png again) and wait_steady NAME (until two shots
# a second apart agree; the last one is NAME), each of the whole window or
# of a part of it. A check passes only on real pictures: a shot that cannot
# be taken fails it. Input that a loaded machine can drop is sent again
# until its effect shows (again_until, key_until, click_until, leave_battle,
# escape_and_finish, type_into, below). A sample that a test compares before
# and after an input is taken before the input is sent.
tmp=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; fi
  rm -rf "$tmp"
}
trap cleanup EXIT
export YELT_SAVES=$tmp/user/saves YELT_MUTE=1
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

start() {
  "$prog" "$@" >"$tmp/out" 2>"$tmp/err" &
  pid=$!
  wid=
  for _ in $(seq 1 600); do
    wid=$(xdotool search --onlyvisible --pid "$pid" --name '^tolvaran' 2>/dev/null | tail -n 1 || true)
    [ -n "$wid" ] && break
    sleep 0.1
  done
  [ -n "$wid" ] || { fail "no window for $*: $(cat "$tmp/err")"; return 1; }
  # The title is set with the first frame.
  for _ in $(seq 1 300); do
    [ "$(xdotool getwindowname "$wid")" != tolvaran ] && break
    sleep 0.1
  done
}

finish() {
  for _ in $(seq 1 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    wait "$pid" || true
    pid=
    s=124
    return
  fi
  s=0
  wait "$pid" || s=$?
  pid=
}

# escape_and_finish: Escape (on the start screens or a battle, the end of
# the program, after it has closed an open menu or help window) until the
# program has ended, then finish. The program can close its window between
# the key's press and its release, and xdotool then reports the release's
# window as bad: only the program's status counts.
escape_and_finish() {
  again_until "! kill -0 $pid 2>/dev/null" key_to_window Escape
  finish
}

# window_shot NAME [AREA]: the window, or only AREA of it (an ImageMagick
# geometry WxH+X+Y), as $tmp/NAME.png. The shot is written quickly and
# without the dates of its making, so that two shots of one picture are equal
# byte for byte. False, with no NAME.png left, when the shot could not be
# taken (no display, the window gone).
window_shot() {
  local - crop=()
  set -o pipefail
  [ -z "${2:-}" ] || crop=(-crop "$2" +repage)
  rm -f "$tmp/$1.png"
  if xwd -silent -id "$wid" |
    convert xwd:- "${crop[@]}" -depth 8 -define png:compression-level=1 -define png:exclude-chunks=date,time \
      "$tmp/$1.png" && [ -s "$tmp/$1.png" ]; then
    return 0
  fi
  rm -f "$tmp/$1.png"
  echo "no shot of window ${wid:-none} for $1" >&2
  return 1
}

# picture_differs A B: 0 when the two shots differ in any pixel, 1 when they
# are the same picture (equal files are, found without decoding them), 2
# when either is missing or they cannot be compared.
picture_differs() {
  local n s=0
  if [ ! -s "$tmp/$1.png" ] || [ ! -s "$tmp/$2.png" ]; then
    echo "no picture to compare: $1 or $2" >&2
    return 2
  fi
  cmp -s "$tmp/$1.png" "$tmp/$2.png" && return 1
  n=$(compare -metric AE "$tmp/$1.png" "$tmp/$2.png" null: 2>&1) || s=$?
  case $s in
    0) return 1 ;;
    1) return 0 ;;
  esac
  echo "cannot compare $1 and $2: $n" >&2
  return 2
}

# picture_changed NAME [AREA]: a new shot (of AREA, as NAME was taken)
# differs from the shot NAME; false when the shot cannot be taken.
picture_changed() {
  window_shot wait_now "${2:-}" && picture_differs "$1" wait_now
}

# wait_for_change NAME [AREA]: until the window (AREA of it) no longer shows
# $tmp/NAME.png; wait_for_picture NAME [AREA]: until it shows it again. Up
# to wait_tenths tenths of a second (30 s unless set), by the clock; false
# when that time has passed, and at once when a shot cannot be taken or
# compared.
wait_tenths=300
wait_for_change() { wait_for_shot 0 "$@"; }
wait_for_picture() { wait_for_shot 1 "$@"; }
# wait_for_shot WANT NAME [AREA]: until picture_differs gives WANT.
wait_for_shot() {
  local want=$1 name=$2 area=${3:-} s until=$(($(tenths_now) + wait_tenths))
  while :; do
    window_shot wait_now "$area" || return 1
    s=0
    picture_differs "$name" wait_now || s=$?
    [ "$s" -ne 2 ] || return 1
    [ "$s" -ne "$want" ] || return 0
    [ "$(tenths_now)" -lt "$until" ] || return 1
    sleep 0.5
  done
}

# wait_steady NAME [AREA]: until two shots a second apart agree, up to 20 s;
# the last one is kept as NAME either way. False at once when a shot cannot
# be taken.
wait_steady() {
  local s
  window_shot "$1" "${2:-}" || return 1
  for _ in $(seq 1 20); do
    sleep 1
    window_shot wait_next "${2:-}" || return 1
    s=0
    picture_differs "$1" wait_next || s=$?
    [ "$s" -ne 2 ] || return 1
    [ "$s" -ne 1 ] || return 0
    cp "$tmp/wait_next.png" "$tmp/$1.png"
  done
  return 1
}

# The sound tests: SDL's disk driver writes the mix (32-bit float stereo at
# 48 kHz) to a file. tone_seconds FILE: the seconds of it holding a 440 Hz
# tone (tenths of a second loud enough, whose zero crossings give 440 Hz);
# mix_peak FILE: its loudest sample. Both 0 without the file.
tone_seconds() { mix_measure tone "$1"; }
# tune_heard FILE: FILE holds 1.5 s or more of the tone; wait_tune FILE: up
# to a minute until it does (true either way: the test measures after).
tune_heard() { python3 -c "import sys; sys.exit(0 if $(tone_seconds "$1") >= 1.5 else 1)"; }
wait_tune() { until_ok 600 tune_heard "$1" || true; }
mix_peak() { mix_measure peak "$1"; }
mix_measure() {
  python3 - "$1" "$2" <<'PY'
import array, math, os, sys
what, path = sys.argv[1], sys.argv[2]
if not os.path.exists(path):
    print(0); sys.exit()
a = array.array('f')
with open(path, 'rb') as f:
    data = f.read()
a.frombytes(data[:len(data) - len(data) % 8])
if what == 'peak':
    peak = max((abs(x) for x in a), default=0.0)
    print(0 if peak == 0 else peak); sys.exit()
left = a[0::2]
win = 4800
found = 0
for start in range(0, len(left) - win, win):
    w = left[start:start + win]
    rms = math.sqrt(sum(x * x for x in w) / win)
    crossings = sum(1 for i in range(1, win) if (w[i - 1] < 0) != (w[i] < 0))
    if rms > 0.05 and 80 <= crossings <= 96:  # 88 crossings in 0.1 s
        found += 1
print(found / 10)
PY
}

# Screenshots to look at: shot NAME takes $tmp/NAME.png and, when shots_dir
# is set (a test sets it from its own variable), keeps a copy there. pixel
# NAME X Y: that pixel of the shot as "srgb(r,g,b)". wait_title PATTERN:
# up to 30 s until the window's title matches the shell pattern.
# wait_pixel NAME X Y "r,g,b": shots (up to 50) until that pixel shows the
# colour; false when it never does.
shots_dir=
shot() {
  window_shot "$1"
  if [ -n "$shots_dir" ]; then cp "$tmp/$1.png" "$shots_dir/"; fi
}
pixel() { convert "$tmp/$1.png" -format "%[pixel:p{$2,$3}]" info:; }
wait_title() {
  for _ in $(seq 1 300); do
    # shellcheck disable=SC2254
    case "$(xdotool getwindowname "$wid")" in $1) return 0 ;; esac
    sleep 0.1
  done
  return 1
}
# until_ok TENTHS COMMAND...: COMMAND again and again, a tenth of a second
# apart, until it succeeds; false when TENTHS tenths of a second have passed
# (by the clock: on a loaded machine one try can take seconds) and a last try
# failed too.
tenths_now() { echo $(($(date +%s%N) / 100000000)); }
until_ok() {
  local until=$(($(tenths_now) + $1))
  shift
  while :; do
    "$@" && return 0
    [ "$(tenths_now)" -lt "$until" ] || return 1
    sleep 0.1
  done
}
# title_is TITLE, title_matches PATTERN (a shell pattern): the window's
# title now.
title_is() { [ "$(xdotool getwindowname "$wid" 2>/dev/null)" = "$1" ]; }
title_matches() {
  # shellcheck disable=SC2254
  case "$(xdotool getwindowname "$wid" 2>/dev/null)" in $1) return 0 ;; esac
  return 1
}
# line_in FILE PATTERN: a line of FILE matches the grep pattern.
line_in() { grep -q -- "$2" "$1" 2>/dev/null; }
# wait_line FILE PATTERN [TENTHS]: up to TENTHS tenths of a second (a
# minute unless given) until a line of FILE matches.
wait_line() { until_ok "${3:-600}" line_in "$1" "$2"; }
# The input a loaded machine can drop (a key sent before the window has the
# focus, a click the program took while it was still busy with the last
# one) is sent again until what it does shows. Only for input that does no
# harm when it arrives twice: an input whose effect is merely slow must not
# do something else the second time.
# again_until CHECK ACTION...: ACTION, then CHECK (a command line, run with
# eval) polled for again_tenths tenths of a second (100 unless set); ACTION
# again while CHECK fails, 6 times at most.
again_tenths=100
again_until() {
  local check=$1
  shift
  for _ in 1 2 3 4 5 6; do
    "$@"
    until_ok "$again_tenths" eval "$check" && return 0
  done
  return 1
}
# key_to_window KEY...: the keys to the window, given the keyboard focus
# first (there is no window manager to give it).
key_to_window() {
  xdotool windowfocus "$wid" 2>/dev/null || true
  xdotool key "$@" 2>/dev/null || true
}
# chord KEYS [WINDOW]: a shortcut such as ctrl+l sent once as one quick
# chord to the window ($wid unless another is named), given the keyboard
# focus just before. The program acts on the first press: the checks of
# that send it once and never again.
chord() {
  xdotool windowfocus "${2:-$wid}" 2>/dev/null || true
  xdotool key --delay 0 "$1"
}
# click_in_window X Y: a left click at that point of the window (rounded to
# whole pixels: xdotool takes no fractions).
click_in_window() {
  xdotool mousemove --window "$wid" "$(printf %.0f "$1")" "$(printf %.0f "$2")" click 1 2>/dev/null || true
}
# key_until CHECK KEY..., click_until CHECK X Y: again_until for keys and
# clicks.
key_until() {
  local check=$1
  shift
  again_until "$check" key_to_window "$@"
}
click_until() { again_until "$1" click_in_window "$2" "$3"; }
# leave_battle TITLE: Control+Q (the menu's Leave Battle) until the window's
# title is TITLE; false after 6 presses.
leave_battle() { key_until "title_is '$1'" ctrl+q; }
# type_into AREA TEXT: the window's edit field in focus, which shows in
# AREA, cleared with more BackSpaces than it holds and the whole text typed,
# again until two tries in a row leave the field showing the same, and
# something other than the field before the first (on a busy machine that
# picture can still show what the field held: TEXT must differ from that);
# false after 6 tries. A loaded machine can drop a key sent while the window takes the
# focus, or deliver one late: the keys of a try that arrive late come before
# the next try's BackSpaces, so they never add to its text.
type_into() {
  local area=$1 text=$2 try s
  clear_field
  wait_steady typed_0 "$area" || true
  for try in 1 2 3 4 5 6; do
    clear_field
    xdotool type --delay 80 "$text"
    wait_steady "typed_$try" "$area" || true
    [ "$try" -gt 1 ] || continue
    s=0
    picture_differs "typed_$((try - 1))" "typed_$try" || s=$?
    if [ "$s" -eq 1 ] && picture_differs typed_0 "typed_$try"; then return 0; fi
  done
  return 1
}
clear_field() {
  # shellcheck disable=SC2046
  xdotool key --delay 40 $(printf 'BackSpace %.0s' $(seq 1 20))
}
wait_pixel() {
  for _ in $(seq 1 50); do
    shot "$1"
    pixel "$1" "$2" "$3" | grep -q "$4" && return 0
    sleep 0.2
  done
  return 1
}
