#!/usr/bin/env bash
# The Skia comparison of the photo frame: render_bench exports its draw list and art, Skia (npm's
# @napi-rs/canvas, installed here from the committed lock file) draws the same list on one thread.
#
#   bench/skia/photo.sh BUILD_DIR [FRAMES]
set -euo pipefail
cd "$(dirname "$0")"
build=$(realpath "../../${1:?the build folder, e.g. build/release}")
frames=${2:-15}
out="$build/bench-results/skia"
mkdir -p "$out"
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  echo "photo.sh: needs node and npm (Debian: apt install nodejs npm)" >&2
  exit 1
fi
if [ ! -d node_modules/@napi-rs/canvas ]; then
  npm ci --no-audit --no-fund >&2
fi
PAPERDOLL_DRAW_LIST_OUT="$out" "$build/bench/render/render_bench" --benchmark_filter='^BM_Photo_ExportDrawList$' >&2
node photo.mjs "$out" "$frames"
