#!/usr/bin/env bash
# scripts/check-layers on a small tree of its own: clean, it passes; with each forbidden edge
# planted (an include, a file in no layer, a link of a library or of a tool), it fails naming it.
# Usage: planted.sh CHECK_LAYERS
set -uo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

# A platform layer and an app layer above it, each a library of its own.
clean() {
  rm -rf "$tree/src" "$tree/tools"
  mkdir -p "$tree/src/platform/scene" "$tree/src/app" "$tree/tools/dump"
  printf '#pragma once\n' >"$tree/src/platform/scene/Scene.h"
  printf '#pragma once\n#include "platform/scene/Scene.h"\n' >"$tree/src/app/App.h"
  printf 'add_subdirectory(scene)\n' >"$tree/src/platform/CMakeLists.txt"
  printf 'add_library(platform_scene Scene.cpp)\ntarget_link_libraries(platform_scene PUBLIC fmt::fmt)\n' \
    >"$tree/src/platform/scene/CMakeLists.txt"
  printf 'add_library(paperdoll_app App.cpp)\ntarget_link_libraries(paperdoll_app\n  PUBLIC platform_scene\n  PRIVATE fmt::fmt)\n' \
    >"$tree/src/app/CMakeLists.txt"
  printf 'add_executable(dump main.cpp)\ntarget_link_libraries(dump PRIVATE platform_scene)\n' \
    >"$tree/tools/dump/CMakeLists.txt"
}

failures=0
# expect STATUS TEXT PLANT: the check exits with STATUS and, when TEXT is not empty, prints it.
expect() {
  local status=$1 text=$2 plant=$3 out got
  clean
  eval "$plant"
  out=$("$check" --root "$tree" 2>&1)
  got=$?
  if [ "$got" != "$status" ] || { [ -n "$text" ] && ! grep -qF -- "$text" <<<"$out"; }; then
    echo "FAIL: after \"$plant\": exit $got (want $status), wanted \"$text\" in:" >&2
    echo "$out" >&2
    failures=$((failures + 1))
  fi
}

expect 0 "" ":"
expect 1 "src/platform/Sneaky.h: directly in src/platform/" \
  'printf "#include \"app/App.h\"\n" >"$tree/src/platform/Sneaky.h"'
expect 1 'src/platform/scene/Up.h:1: platform/scene -> app is not allowed (#include "app/App.h")' \
  'printf "#include \"app/App.h\"\n" >"$tree/src/platform/scene/Up.h"'
expect 1 "src/platform/scene/CMakeLists.txt:3: platform/scene -> app is not allowed (target_link_libraries(platform_scene ... paperdoll_app))" \
  'printf "target_link_libraries(platform_scene\n  PRIVATE paperdoll_app)\n" >>"$tree/src/platform/scene/CMakeLists.txt"'
expect 1 "tools/dump/CMakeLists.txt:2: tools -> app is not allowed" \
  'sed -i "s/PRIVATE platform_scene/PRIVATE paperdoll_app/" "$tree/tools/dump/CMakeLists.txt"'
expect 1 "src/gadgets/: a folder the layer graph does not know" \
  'mkdir "$tree/src/gadgets" && printf "#pragma once\n" >"$tree/src/gadgets/Gadget.h"'
# System headers of a backend only in its own folder; the backend's library only through its alias.
expect 1 'src/app/Window.cpp:1: app -> platform/backends/sdl is not allowed (#include <SDL.h>, SDL outside its backend)' \
  'printf "#include <SDL.h>\n" >"$tree/src/app/Window.cpp"'
expect 1 'src/platform/scene/Fetch.cpp:2: platform/scene -> platform/backends/curl is not allowed (#include <curl/curl.h>, libcurl outside its backend)' \
  'printf "#include <vector>\n#include <curl/curl.h>\n" >"$tree/src/platform/scene/Fetch.cpp"'
expect 1 'platform/scene -> platform/backends/posix is not allowed (#include <sys/socket.h>, POSIX outside its backend)' \
  'printf "#include <sys/socket.h>\n" >"$tree/src/platform/scene/Socket.cpp"'
expect 0 "" \
  'mkdir -p "$tree/src/platform/backends/curl" && printf "#include <curl/curl.h>\n#include \"platform/scene/Scene.h\"\n" >"$tree/src/platform/backends/curl/Http.cpp"'
expect 1 "src/app/CMakeLists.txt:5: app -> platform/backends/curl is not allowed (target_link_libraries(paperdoll_app ... platform_curl_http))" \
  'mkdir -p "$tree/src/platform/backends/curl" && printf "add_library(platform_curl_http Http.cpp)\n" >"$tree/src/platform/backends/curl/CMakeLists.txt" && printf "target_link_libraries(paperdoll_app PRIVATE platform_curl_http)\n" >>"$tree/src/app/CMakeLists.txt"'
# The app's base uses only the scene core: what above it needs, it cannot pass on.
expect 1 'src/core/Assets.cpp:1: core -> platform/assets is not allowed (#include "platform/assets/Asset.h")' \
  'mkdir -p "$tree/src/core" "$tree/src/platform/assets" && printf "#pragma once\n" >"$tree/src/platform/assets/Asset.h" && printf "#include \"platform/assets/Asset.h\"\n" >"$tree/src/core/Assets.cpp"'
# Commented out, a link is no link.
expect 0 "" 'printf "# target_link_libraries(platform_scene PUBLIC paperdoll_app)\n" >>"$tree/src/platform/scene/CMakeLists.txt"'

exit $((failures > 0))
