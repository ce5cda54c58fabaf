#!/usr/bin/env bash
# Presses the keys of keyboard-flow.script into a real window under Xvfb and writes what the
# window shows at the end. Usage: xvfb-keyboard-flow.sh PAPERDOLL CONTENT_ROOT WORK_DIR
set -euo pipefail
exe=$1 root=$2 work=$3
mkdir -p "$work"
rm -f "$work/window.png"

SDL_VIDEODRIVER=x11 "$exe" --scene Startup --size 540x960 --data-dir "$work/data" --content-root "file://$root" \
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
# Keys go to the focused window (XTEST), as a person's typing does.
xdotool windowfocus --sync "$window" || true
# Park the pointer off the controls so no hover tint differs from the headless frames.
xdotool mousemove --window "$window" 270 200
sleep 0.3

press() {
  xdotool key "$1"
  sleep "${2:-0.3}"
}
press Tab
press Tab
press Right
press Right
press Right
press Return 0.6   # the eyes
press Tab
press Down
press Return 0.6   # the variants pop up
press Right
press Return 1.0   # the second variant
press Tab
press Return 0.6   # the options dialog
press Return       # sound off
press Escape 1.0   # closed, and saved

kill -TERM "$app"
wait "$app" || true
trap - EXIT
test -s "$work/window.png"
