#!/usr/bin/env bash
# Peak and settled RSS of the app in a real window under Xvfb, for the bare process, the dress screen
# and the full photo screen (settled: a few seconds after "wait ready", or after the photo is built).
# Usage: bench/memory/window-rss.sh [BUILD_DIR] [memory_probe options]   (BUILD_DIR: build/release)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build/release}
shift || true
probe=$build/bench/memory/memory_probe
test -x "$probe" || { echo "build memory_probe first: cmake --build --preset release --target memory_probe" >&2; exit 2; }
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$probe" --window "$@"
