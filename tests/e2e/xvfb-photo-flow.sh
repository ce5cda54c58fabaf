#!/usr/bin/env bash
# Builds the photo of photo-flow.script in a real window under Xvfb, taking turns with the app's
# script (xvfb-photo-flow.script): the script signals where the next control is and waits for the
# click; this driver waits for each signal and clicks there with xdotool, drags the bubble with the
# mouse button held, pinches the prop with wheel steps and turns it with Shift + wheel. Nothing here
# waits for a time or a log line; each wait is for a signal file, with a limit so a stuck run fails.
# Usage: xvfb-photo-flow.sh PAPERDOLL CONTENT_ROOT WORK_DIR
set -euo pipefail
exe=$1 root=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
signals="$work/signals"
mkdir -p "$work"
rm -rf "$signals" "$work/data"
mkdir -p "$signals"

# shellcheck source=window.sh
source "$here/window.sh"
start_xvfb
start_window "$work/window.log" --scene Startup --size 540x960 --data-dir "$work/data" \
  --content-root "file://$root" --script "$here/xvfb-photo-flow.script" --out "$signals"
# Shift goes to the focused window (XTEST), as a person's key press does.
xdotool windowfocus --sync "$window" || true

for signal in 01-photo 02-slot 03-backgrounds 04-park 05-evening 06-props 07-strawberry 08-bubbles \
  09-round 10-style; do
  click "$signal"
done

# The bubble from the photo's centre to its upper left, in twenty moves with the button held.
await 11-drag
xdotool mousemove --window "$window" 270 240 mousedown 1
for i in $(seq 1 20); do
  xdotool mousemove --window "$window" $((270 - 162 * i / 20)) $((240 - 163 * i / 20))
done
xdotool mouseup 1

# Four wheel steps over the prop, then three with Shift held: two gestures about the cursor.
await 12-pinch
xdotool mousemove --window "$window" 297 278 click --repeat 4 --delay 30 4
await 13-turn
xdotool keydown shift click --repeat 3 --delay 30 4 keyup shift

click 14-undo
click 15-undo
click 16-undo

finish
test -s "$signals/undone-drag.png"
