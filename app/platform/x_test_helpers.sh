# Shared by the end-to-end tests of the program under an X server; sourced
# after `prog` is set. Gives: tmp (removed at exit, with the program killed
# if it still runs), fail and failures, start (the program with the given
# arguments, waiting for its window and first frame; sets pid and wid) and
# finish (waits for the program to end; sets s to its status, 124 when it did
# not end and was killed).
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
