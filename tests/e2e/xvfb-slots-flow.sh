#!/usr/bin/env bash
# Saves a character into slot 3 in a real window under Xvfb, restarts the app on the same data
# folder and finds that slot's thumbnail again. The app's scripts (xvfb-slots-save.script, then
# xvfb-slots-restart.script) signal where the next control is and wait for the click; this driver
# waits for each signal and clicks there with xdotool. Each wait is for a signal file, with a
# limit, so a stuck run fails.
# Usage: xvfb-slots-flow.sh PAPERDOLL CONTENT_ROOT WORK_DIR
set -euo pipefail
exe=$1 root=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$work"
rm -rf "$work/data" "$work/signals-save" "$work/signals-restart"

# shellcheck source=window.sh
source "$here/window.sh"
start_xvfb

# Runs the app with SCRIPT, its signals going to SIGNALS; sets app, signals and window.
start() {
  signals=$2
  mkdir -p "$signals"
  start_window "$signals.log" --scene Startup --size 540x960 --data-dir "$work/data" --share-dir "$work/shares" \
    --content-root "file://$root" --script "$here/$1" --out "$signals"
}

start xvfb-slots-save.script "$work/signals-save"
click 1-open
click 2-save
finish
test -s "$work/data/THUMB_0_2"

start xvfb-slots-restart.script "$work/signals-restart"
click 1-open
finish
test -s "$work/signals-restart/window-restarted.png"
