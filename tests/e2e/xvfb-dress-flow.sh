#!/usr/bin/env bash
# Clicks the dress flow of dress-flow.script into a real window under Xvfb and writes what the
# window shows at the end. Usage: xvfb-dress-flow.sh PAPERDOLL CONTENT_ROOT WORK_DIR
set -euo pipefail
exe=$1 root=$2 work=$3
mkdir -p "$work"
rm -f "$work/window.png"

SDL_VIDEODRIVER=x11 "$exe" --size 540x960 --data-dir "$work/data" --content-root "file://$root" \
  --screenshot "$work/window.png" >"$work/window.log" 2>&1 &
app=$!
trap 'kill $app 2>/dev/null || true' EXIT

window=$(timeout 20 xdotool search --sync --pid "$app" | head -n 1)
# The content download and the main scene.
for _ in $(seq 1 100); do
  grep -q "content ready" "$work/window.log" && break
  sleep 0.1
done
sleep 2.5

click() {
  xdotool mousemove --window "$window" "$1" "$2"
  sleep 0.15
  xdotool click --window "$window" 1
  sleep "${3:-0.6}"
}
click 276 523      # eyes
click 57 731       # the second eyes
click 322 711      # its green variant
click 121 523      # hair
click 35 602       # the darkest hair colour
click 57 900       # a side-swept fringe
click 126 433      # flip
click 47 433 1.0   # undo
# Park the pointer off the controls so no hover tint differs from the headless frames.
xdotool mousemove --window "$window" 270 200
sleep 0.8

kill -TERM "$app"
wait "$app" || true
trap - EXIT
test -s "$work/window.png"
