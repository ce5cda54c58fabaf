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

# The X client libraries leave allocations at exit (some in modules already unloaded, which no
# suppression can name); leaks of our own code are checked by the headless runs.
export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
SDL_VIDEODRIVER=x11 "$exe" --scene Startup --size 540x960 --data-dir "$work/data" --content-root "file://$root" \
  --script "$here/xvfb-dress-flow.script" --out "$signals" >"$work/window.log" 2>&1 &
app=$!
trap 'kill $app 2>/dev/null || true' EXIT

window=$(timeout 20 xdotool search --sync --pid "$app" | head -n 1)

# shellcheck source=signals.sh
source "$here/signals.sh"

# Clicks where the signal NAME says the next control is.
click() {
  await "$1"
  local x y
  read -r x y <"$signals/$1"
  xdotool mousemove --window "$window" "$x" "$y" click 1
}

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

status=0
wait "$app" || status=$?
trap - EXIT
test -s "$signals/window.png"
exit $status
