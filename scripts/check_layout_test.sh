#!/usr/bin/env bash
# check_layout on small trees of its own: the program's entry may include
# every folder, app/platform/ only what the rest of app/ may, and a platform
# header stays in a platform folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

failures=0
# expect <0|1> <case> <file> <line>...: a tree with that one file.
expect() {
  local want=$1 name=$2 file=$3
  shift 3
  local tree="$tmp/$name"
  mkdir -p "$tree/scripts" "$(dirname "$tree/$file")"
  cp "$here/check_layout" "$tree/scripts/check_layout"
  printf '%s\n' "$@" >"$tree/$file"
  local got=0
  python3 "$tree/scripts/check_layout" >"$tree/out" 2>&1 || got=$?
  if [ "$got" -ne "$want" ]; then
    echo "FAIL $name: exit $got, expected $want"
    cat "$tree/out"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

expect 0 entry-wires-services program/main.cpp \
  '#include "app/platform/event_loop.h"' '#include "campaign/screen/campaign_services.h"' \
  '#include "editor/editor_app.h"' '#include "media/platform/sound_device.h"' '#include "start/start_services.h"'
expect 0 platform-below-app app/platform/event_loop.cpp \
  '#include <SDL.h>' '#include "app/app_state.h"' '#include "play/play_state.h"'
expect 0 platform-test-kit app/platform/net_game_test.cpp '#include "testkit/game_folder_builder.h"'
expect 1 platform-reaches-start app/platform/event_loop.cpp '#include "start/start_services.h"'
expect 1 platform-reaches-editor app/platform/main.cpp '#include "editor/editor_app.h"'
expect 1 platform-reaches-campaign-screen app/platform/x.cpp '#include "campaign/screen/campaign_services.h"'
expect 1 platform-reaches-media app/platform/x.cpp '#include "media/media_services.h"'
expect 1 platform-test-reaches-start app/platform/x_test.cpp '#include "start/start_services.h"'
expect 1 sdl-outside-platform app/screen.cpp '#include <SDL.h>'
expect 1 sdl-in-entry program/main.cpp '#include <SDL.h>'
expect 1 app-reaches-start app/screen.cpp '#include "start/start_services.h"'

if [ "$failures" -ne 0 ]; then
  echo "check_layout: $failures case(s) failed"
  exit 1
fi
echo "check_layout: every case as expected"
