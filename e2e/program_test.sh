#!/usr/bin/env bash
# The program on a synthetic game folder, under an X server: its exit status
# and messages for "-h" and a folder without a palette; its window title; and
# exit status 0 on Escape and on the window's close button.
# usage: program_test.sh TOLVARAN MAKE_GAME_FOLDER
set -euo pipefail
prog=$1
make_folder=$2
. "$(dirname "$0")/x_test_helpers.sh"

# Usage: status 1 and the two lines after "Error: ".
status=0
"$prog" -h 2>"$tmp/err" >/dev/null || status=$?
[ "$status" -eq 1 ] || fail "-h exited with $status"
printf '%s\n' "Error: usage: tolvaran  (the content manager, or the imported game's start screen)" \
  "       tolvaran <DATA dir> [MAP or SCN file] [ai|demo]" >"$tmp/want"
cmp -s "$tmp/err" "$tmp/want" || fail "-h printed: $(cat "$tmp/err")"

data=$("$make_folder" "$tmp/game" lower)

# A data folder without a palette.
nopal=$("$make_folder" "$tmp/nopal" no-palette)
status=0
"$prog" "$nopal" 2>"$tmp/err" >/dev/null || status=$?
[ "$status" -eq 1 ] || fail "no palette exited with $status"
[ "$(cat "$tmp/err")" = "Error: GAME.PAL not found in $nopal" ] || fail "no palette printed: $(cat "$tmp/err")"

# A window that cannot be made (SDL's dummy video driver has no OpenGL):
# status 1 and one "error: create window: " line.
status=0
SDL_VIDEODRIVER=dummy "$prog" "$data" 2>"$tmp/err" >/dev/null || status=$?
[ "$status" -eq 1 ] || fail "no window exited with $status"
grep -q '^error: create window: ' "$tmp/err" || fail "no window printed: $(cat "$tmp/err")"

# No display at all: status 1 and a line that says so, never a program
# running unseen off screen.
status=0
DISPLAY=:4242 WAYLAND_DISPLAY= timeout 60 "$prog" "$data" 2>"$tmp/err" >/dev/null || status=$?
[ "$status" -eq 1 ] || fail "no display exited with $status"
grep -q '^Error: event loop: no display found (' "$tmp/err" || fail "no display printed: $(cat "$tmp/err")"

# Sends the window manager's close request (WM_DELETE_WINDOW) to a window.
close_window() {
  python3 - "$1" <<'PY'
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
d = x.XOpenDisplay(None)
win = int(sys.argv[1])
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]
e = ClientMessage()
e.type = 33  # ClientMessage
e.window = win
e.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
e.format = 32
e.data[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
e.data[1] = 0
x.XSendEvent(d, win, 0, 0, ctypes.byref(e))
x.XFlush(d)
PY
}

if start "$data"; then
  title=$(xdotool getwindowname "$wid")
  [ "$title" = "tolvaran: Synthetic Battles" ] || fail "title: $title"
  escape_and_finish
  [ "$s" -eq 0 ] || fail "Escape: status $s: $(cat "$tmp/err")"
fi

if start "$data"; then
  again_until "! kill -0 $pid 2>/dev/null" close_window "$wid" || fail "close request: $(cat "$tmp/err")"
  finish
  [ "$s" -eq 0 ] || fail "close: status $s: $(cat "$tmp/err")"
fi

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "program tests passed"
