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

# Plays the intro, ends it with a key, listens for 3 s and quits. The mix
# goes to $1.
run() {
  export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$1
  start "$data"
  await ! "0 0 0" "the intro"  # the video's red, as its own palette gives it
  local intro
  intro=$(middle)
  sleep 1
  xdotool key --window "$wid" a
  await ! "$intro" "after the intro"  # whatever the program shows next
  sleep 3
  escape_and_finish
  [ "$s" -eq 0 ] || fail "Escape: status $s: $(cat "$tmp/err")"
}


unset YELT_MUTE
run "$tmp/mix.raw"
heard=$(tone_seconds "$tmp/mix.raw")
python3 -c "import sys; sys.exit(0 if $heard >= 1.5 else 1)" || fail "the start tune was heard for ${heard} s, not 1.5 s or more"

export YELT_MUTE=
run "$tmp/muted.raw"
loud=$(mix_peak "$tmp/muted.raw")
[ "$loud" = 0 ] || fail "muted, the mix still reaches $loud"

[ "$failures" -eq 0 ] || exit 1
echo "sound test passed"
