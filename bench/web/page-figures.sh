#!/usr/bin/env bash
# The browser's figures next to the desktop's: builds the page (the wasm libraries with
# scripts/web-deps, then the web preset with the content of the desktop build BUILD_DIR) and the
# page's photo bench, then runs bench/web/page-figures.mjs in Debian's headless chromium. Where the
# page cannot be built or driven, prints "not built: why" and exits 0, so that a machine without the
# browser's tools still gets the rest of the bench table.
# Usage: bench/web/page-figures.sh [BUILD_DIR (build/release)] [KEEP_DIR (a temporary folder)]
set -uo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
keep=${2:-}
not_built() {
  echo "not built: $*"
  exit 0
}
[ -d "$build/content-root" ] || not_built "no content in $build (build its content target first)"
command -v node >/dev/null || not_built "no node"
log=$(mktemp /tmp/paperdoll-page-build.XXXXXX)
trap 'rm -f "$log"' EXIT
if ! command -v chromium >/dev/null; then
  { apt-get install -y -qq chromium >"$log" 2>&1 || sudo -n apt-get install -y -qq chromium >>"$log" 2>&1; } ||
    not_built "chromium cannot be installed (see apt-get install chromium)"
fi
scripts/web-deps >"$log" 2>&1 || not_built "scripts/web-deps failed: $(tail -n 1 "$log")"
{
  cmake --preset web -DPAPERDOLL_WEB_CONTENT_FROM="$PWD/$build" &&
    cmake --build --preset web -j "${JOBS:-$(nproc)}" &&
    cmake --build --preset web -j "${JOBS:-$(nproc)}" --target photo_frame_bench
} >"$log" 2>&1 || not_built "the web preset did not build: $(grep -m 1 -i 'error' "$log" || tail -n 1 "$log")"
if [ ! -d web/node_modules/puppeteer-core ]; then
  (cd web && npm ci --silent) >"$log" 2>&1 || not_built "npm ci in web/ failed: $(tail -n 1 "$log")"
fi
exec node bench/web/page-figures.mjs build/web build/web-cmake/bench-page ${keep:+"$keep"}
