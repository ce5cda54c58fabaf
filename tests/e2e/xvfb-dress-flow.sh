#!/usr/bin/env bash
# Clicks the dress flow into a real window under Xvfb and resizes it through three shapes, taking
# turns with the app's script (xvfb-dress-flow.script): the script signals where the next control
# is and waits for the click; this driver waits for each signal, clicks there with xdotool, and
# resizes the window when the script is ready for it. Nothing here waits for a time or a log line;
# each wait is for a signal file, with a limit so a stuck run fails.
# Usage: xvfb-dress-flow.sh PAPERDOLL CONTENT_ROOT WORK_DIR
set -euo pipefail
exe=$1 root=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
signals="$work/signals"
mkdir -p "$work"
rm -rf "$signals" "$work"/window*.png
mkdir -p "$signals"

# shellcheck source=window.sh
source "$here/window.sh"
start_xvfb
start_window "$work/window.log" --scene Startup --size 540x960 --data-dir "$work/data" \
  --content-root "file://$root" --script "$here/xvfb-dress-flow.script" --out "$signals"

resize() {
  await "$1"
  xdotool windowsize "$window" "$2" "$3"
}

click 1-eyes
click 2-second-eyes
click 3-green
click 4-hair
click 5-darkest
click 6-fringe
click 7-flip
click 8-undo
await parked
# Off the controls, where the headless run parks its pointer too, so no hover tint differs.
xdotool mousemove --window "$window" 270 192
resize parked 1200 700
resize wide 420 1000
resize narrow 800 800
resize square 540 960

finish
test -s "$signals/window.png"
