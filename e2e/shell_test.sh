#!/usr/bin/env bash
# The program's own screens under an X server, as a new user meets them: with
# an empty user folder the content manager shows; a fake zenity first on PATH
# answers a synthetic installation; clicking "Import..." copies it into the
# game library and settings.txt names the game; Quit ends the program with
# status 0. With SHELL_TEST_SHOTS set, the screenshots are kept there.
# usage: shell_test.sh TOLVARAN MAKE_GAME_FOLDER SHELL_POINTS
set -euo pipefail
prog=$1
make_folder=$2
shell_points=$3
. "$(dirname "$0")/x_test_helpers.sh"

"$make_folder" "$tmp/install" "title=The Vandrelle of Talvorian (synthetic)" >/dev/null
mkdir -p "$tmp/bin"
cat >"$tmp/bin/zenity" <<EOF
#!/bin/sh
printf '%s\n' "\$@" >"$tmp/zenity-args"
echo "$tmp/install"
EOF
chmod +x "$tmp/bin/zenity"
export PATH="$tmp/bin:$PATH"
"$shell_points" >"$tmp/points"
point() { awk -v id="$1" '$1 == id { print $2, $3 }' "$tmp/points"; }

shot() {
  xwd -silent -id "$wid" | convert xwd:- -depth 8 "$tmp/$1.png"
  if [ -n "${SHELL_TEST_SHOTS:-}" ]; then cp "$tmp/$1.png" "$SHELL_TEST_SHOTS/"; fi
}
pixel() { convert "$tmp/$1.png" -format "%[pixel:p{$2,$3}]" info:; }
click() {
  read -r x y < <(point "$1")
  xdotool mousemove --window "$wid" "$x" "$y" click 1
}

"$prog" >"$tmp/out" 2>"$tmp/err" &
pid=$!
wid=
for _ in $(seq 1 600); do
  wid=$(xdotool search --onlyvisible --pid "$pid" --name '^tolvaran$' 2>/dev/null | tail -n 1 || true)
  [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || { fail "no window: $(cat "$tmp/err")"; exit 1; }
# The parchment panel in the middle of the window (once the first frame is
# drawn), the textured background around it.
for _ in $(seq 1 150); do
  shot manager
  pixel manager 400 230 | grep -q '232,216,176' && break
  sleep 0.2
done
pixel manager 400 230 | grep -q '232,216,176' || fail "no panel: $(pixel manager 400 230)"
pixel manager 20 20 | grep -q '232,216,176' && fail "no background"
[ "$(point 1)" = "" ] || fail "Continue is clickable with nothing imported"

# settings.txt is written (by a rename) once the import has finished.
click 100
until_ok 1200 test -f "$tmp/user/settings.txt" || fail "no settings.txt after the import"
shot imported
[ -f "$tmp/user/games/talvorian/DATA/GAME.PAL" ] || fail "no DATA in the library: $(ls -R "$tmp/user" 2>&1)"
[ -f "$tmp/user/games/talvorian/TALV.EXE" ] || fail "no executable in the library"
[ -e "$tmp/user/games/talvorian.importing" ] && fail "the staging folder stayed"
grep -qx 'game talvorian' "$tmp/user/settings.txt" || fail "settings.txt: $(cat "$tmp/user/settings.txt" 2>&1)"
grep -qx -- '--title=Choose the folder where The Vandrelle of Talvorian is installed' "$tmp/zenity-args" ||
  fail "zenity was asked: $(cat "$tmp/zenity-args" 2>&1)"

again_until "! kill -0 $pid 2>/dev/null" click 2
finish
[ "$s" -eq 0 ] || fail "Quit: status $s: $(cat "$tmp/err")"
[ -s "$tmp/err" ] && fail "standard error: $(cat "$tmp/err")"

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "shell tests passed"
