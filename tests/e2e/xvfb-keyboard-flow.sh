#!/usr/bin/env bash
# Presses the keys of keyboard-flow.script into a real window under Xvfb, taking turns with the
# app's script (xvfb-keyboard-flow.script): the script signals that it is ready for a key, the
# signal's name says which (01-Tab: Tab), this driver presses it with xdotool, and the script waits
# for that key before it signals the next one. Nothing here waits for a time or a log line; each
# wait is for a signal file, with a limit so a stuck run fails.
# Usage: xvfb-keyboard-flow.sh PAPERDOLL CONTENT_ROOT WORK_DIR
set -euo pipefail
exe=$1 root=$2 work=$3
here=$(cd "$(dirname "$0")" && pwd)
signals="$work/signals"
mkdir -p "$work"
rm -rf "$signals"
mkdir -p "$signals"

# shellcheck source=window.sh
source "$here/window.sh"
start_xvfb
start_window "$work/window.log" --scene Startup --size 540x960 --data-dir "$work/data" \
  --content-root "file://$root" --script "$here/xvfb-keyboard-flow.script" --out "$signals"
# Keys go to the focused window (XTEST), as a person's typing does.
xdotool windowfocus --sync "$window" || true
# Park the pointer on the stage, off the controls, so no hover tint differs from the headless run.
xdotool mousemove --window "$window" 270 200

# The signals in the order the script sends them, each named after the key it is ready for.
for signal in 00-Tab 00a-Tab 00b-Tab 01-Tab 02-Tab 03-Tab 04-Right 05-Right 06-Right 07-Return 08-Tab 09-Down \
  10-Return 11-Right 12-Return 13-Tab 14-Return 15-Return 16-Escape; do
  await "$signal"
  xdotool key "${signal#*-}"
done

finish
test -s "$signals/closed.png"
