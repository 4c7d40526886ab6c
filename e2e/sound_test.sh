#!/usr/bin/env bash
# The program's sound under an X server, with SDL's disk driver writing the
# mix to a file: a game with a MUSIC folder and an intro video; a key ends
# the intro and the start tune (Track02.ogg, a 440 Hz tone) is heard. With
# YELT_MUTE set nothing is. No sound card needed.
# usage: sound_test.sh TOLVARAN MAKE_GAME_FOLDER
set -euo pipefail
prog=$1
make_folder=$2
. "$(dirname "$0")/x_test_helpers.sh"

data=$("$make_folder" "$tmp/game" vorsanth music)
# The intro beside the data folder: 30 s of red, without sound.
ffmpeg -loglevel error -f lavfi -i color=c=red:s=64x48:d=30:r=15 -an -y "$tmp/game/INTRO.AVI"

middle() {
  xwd -silent -id "$wid" | convert xwd:- -depth 8 -gravity center -crop 1x1+0+0 -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:
}
# Waits up to 30 s for the middle to be "r g b" (with "!": to be anything else).
await() {
  local got=
  for _ in $(seq 1 300); do
    got=$(middle)
    if [ "$1" = "!" ]; then
      [ "$got" != "$2" ] && return 0
    else
      [ "$got" = "$1" ] && return 0
    fi
    sleep 0.1
  done
  fail "$3: the middle is $got"
}

middle_is_not() { [ "$(middle)" != "$1" ]; }
# mix_bytes FILE: the size of the mix so far.
mix_bytes() { stat -c %s "$1" 2>/dev/null || echo 0; }
# mix_past FILE BYTES: the mix holds more than BYTES.
mix_past() { [ "$(mix_bytes "$1")" -gt "$2" ]; }

# Plays the intro, ends it with a key (whatever the program shows next
# takes the middle), listens (LISTEN FILE: until it has heard what it
# waits for) and quits. The mix goes to FILE.
run() {
  export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$1
  start "$data"
  await ! "0 0 0" "the intro"  # the video's red, as its own palette gives it
  local intro
  intro=$(middle)
  key_until "middle_is_not '$intro'" a || fail "after the intro: the middle is still $intro"
  "$2" "$1"
  escape_and_finish
  [ "$s" -eq 0 ] || fail "Escape: status $s: $(cat "$tmp/err")"
}
# Muted, the program opens no output and the mix file never comes: three
# seconds of listening after the intro, and when the file is there after all,
# until it holds three seconds (48 kHz, 8 bytes a frame) more, however long a
# loaded machine takes to make them.
three_seconds() {
  local from
  from=$(mix_bytes "$1")
  sleep 3
  if [ -e "$1" ]; then until_ok 600 mix_past "$1" $((from + 3 * 48000 * 8)) || true; fi
}

unset YELT_MUTE
run "$tmp/mix.raw" wait_tune
heard=$(tone_seconds "$tmp/mix.raw")
python3 -c "import sys; sys.exit(0 if $heard >= 1.5 else 1)" || fail "the start tune was heard for ${heard} s, not 1.5 s or more"

export YELT_MUTE=
run "$tmp/muted.raw" three_seconds
loud=$(mix_peak "$tmp/muted.raw")
[ "$loud" = 0 ] || fail "muted, the mix still reaches $loud"

[ "$failures" -eq 0 ] || exit 1
echo "sound test passed"
