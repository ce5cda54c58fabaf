#!/usr/bin/env bash
# Runs the browser suite against the web build in $1 when everything it needs is there; exits 77
# (skipped) when the build, chromium or the node modules are missing.
set -euo pipefail
build="$1"
shift
here="$(cd "$(dirname "$0")/../.." && pwd)"
# CI sets PAPERDOLL_BROWSER_REQUIRED: there a missing piece is a failure, not a skip.
skip=77
if [ -n "${PAPERDOLL_BROWSER_REQUIRED:-}" ]; then skip=1; fi
if [ ! -d "$build" ]; then
  echo "no web build in $build: skipped (cmake --preset web && cmake --build --preset web)"
  exit $skip
fi
if [ ! -x "${CHROMIUM:-/usr/bin/chromium}" ]; then
  echo "no chromium: skipped (apt-get install chromium)"
  exit $skip
fi
if [ ! -d "$here/web/node_modules/puppeteer-core" ]; then
  echo "no node modules in web/: skipped (cd web && npm ci)"
  exit $skip
fi
exec node "$here/web/browser/run.mjs" --build "$build" "$@"
