#!/usr/bin/env bash
# check_layout on small trees of its own: the program's entry may include
# every folder, app/platform/ only what the rest of app/ may, in either form
# of include, a platform header stays in a platform folder, and sources stay
# in the folders the layout names (build output aside).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

failures=0
# plant <case> <file> <line>...: a file in the case's tree besides the one
# expect writes.
plant() {
  local tree="$tmp/$1" file=$2
  shift 2
  mkdir -p "$(dirname "$tree/$file")"
  printf '%s\n' "$@" >"$tree/$file"
}
# expect <0|1> <case> <file> <line>...: a tree with that file (and those
# planted), on which check_layout exits as given.
expect() {
  local want=$1 name=$2 file=$3
  shift 3
  local tree="$tmp/$name"
  plant "$name" "$file" "$@"
  mkdir -p "$tree/scripts"
  cp "$here/check_layout" "$tree/scripts/check_layout"
  local got=0
  python3 "$tree/scripts/check_layout" >"$tmp/$name.report" 2>&1 || got=$?
  if [ "$got" -ne "$want" ]; then
    echo "FAIL $name: exit $got, expected $want"
    cat "$tmp/$name.report"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}
# says <case> <text>: the case's report holds the text.
says() {
  if ! grep -qF -- "$2" "$tmp/$1.report"; then
    echo "FAIL $1: no \"$2\" in:"
    cat "$tmp/$1.report"
    failures=$((failures + 1))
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

# The root is on the include path, so angle brackets reach the project's
# folders too; other first components are system headers.
expect 1 platform-reaches-editor-angled app/platform/event_loop.cpp '#include <editor/editor_app.h>'
says platform-reaches-editor-angled 'app/platform/event_loop.cpp:1: app/ may not include editor/'
expect 1 app-reaches-campaign-screen-angled app/screen.cpp '#include <campaign/screen/campaign_services.h>'
expect 0 system-headers app/platform/net_transport.cpp \
  '#include <vector>' '#include <fmt/format.h>' '#include <tl/expected.hpp>' '#include <asio.hpp>' \
  '#include <gtest/gtest.h>' '#include <sys/types.h>' '#include <app/app_state.h>' '# include <play/play_state.h>'

# Sources in a top-level folder the table does not name, or at the root.
expect 1 unnamed-source-folder tools/convert/convert.cpp '#include <vector>'
says unnamed-source-folder 'tools/: a folder of sources the layout does not name'
expect 1 source-at-root stray.h '#pragma once'
says source-at-root 'stray.h: a source outside every folder'
# Build output, in a top-level build* folder or in a build tree (it holds a
# CMakeCache.txt) in a top-level folder the table does not name, is not
# sources; nor is .git.
plant build-output out/debug/CMakeCache.txt 'CMAKE_BUILD_TYPE:STRING=Debug'
plant build-output out/debug/CMakeFiles/3.25.1/CompilerIdCXX/CMakeCXXCompilerId.cpp 'int main() {}'
plant build-output build-clang/fuzz/seeds/seeds.cpp '#include "editor/editor_app.h"'
plant build-output .git/hooks/x.h '#include "editor/editor_app.h"'
expect 0 build-output formats/map.cpp '#include "formats/map.h"'
plant build-tree-at-top out/CMakeCache.txt 'CMAKE_BUILD_TYPE:STRING=Debug'
expect 0 build-tree-at-top out/generated/seeds.cpp '#include "editor/editor_app.h"'
expect 0 build-folder build-x/app/x.cpp '#include "editor/editor_app.h"'
# A configure run inside a source folder leaves its sources checked.
plant cache-in-source-folder app/platform/CMakeCache.txt 'CMAKE_BUILD_TYPE:STRING=Debug'
expect 1 cache-in-source-folder app/platform/event_loop.cpp '#include <editor/editor_app.h>'
says cache-in-source-folder 'app/platform/event_loop.cpp:1: app/ may not include editor/'
plant cache-in-top-source-folder testkit/CMakeCache.txt 'CMAKE_BUILD_TYPE:STRING=Debug'
expect 1 cache-in-top-source-folder testkit/app/x.h '#include "editor/editor_app.h"'

if [ "$failures" -ne 0 ]; then
  echo "check_layout: $failures case(s) failed"
  exit 1
fi
echo "check_layout: every case as expected"
