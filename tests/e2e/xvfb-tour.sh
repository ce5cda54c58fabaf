#!/usr/bin/env bash
# The whole app in a real window under Xvfb, as a new user meets it: a first start in fresh data and
# cache folders (title, download, tutorial, dress, slots, share, photo, photo slots, options, quit),
# a second start that must come back where the first left off, and a third that opens the picture
# the first one shared. The app's scripts (xvfb-tour*.script) tap their controls by name and capture
# each step through the window's own screenshot path; where a step is about real input (hover, drag,
# wheel, typing, shortcuts) the script signals what it wants and this driver does it with xdotool.
#
# The signals are sNN-ACTION[_ARG...], numbered in the order the script sends them:
#   click        click at the signalled object          (the script then waits for the click)
#   doubleclick  two clicks in quick succession         (the script waits for both)
#   hover        move the pointer onto it               (the script waits for what the hover shows)
#   point        remember where it is, do nothing
#   dragto       drag from the remembered point to it   (the script waits for the release)
#   drag_DX_DY   drag from it by DX, DY window points   (the script waits for the release)
#   wheel_N[_shift]
#                N wheel steps over it (negative: towards the user), then the key x, which the
#                script waits for so it knows every step has arrived
#   retype_N_TEXT
#                N backspaces, TEXT typed and Return    (the script waits for each key)
#   trash        drag it to the window's top edge, where the photo's trash opens
#   key_NAME     press the xdotool key NAME, . for + (ctrl.z) (the script waits for it)
# Every wait is for a signal file or for the app, with a limit, so a stuck run fails; the only pause
# is the pace of a hand moving the mouse during a drag.
#
# Usage: xvfb-tour.sh PAPERDOLL CONTENT_ROOT OUT_DIR WIDTHxHEIGHT LOCALE
# OUT_DIR gets the screenshots (NN-step.png), the logs and the runs' data, cache and share folders.
set -euo pipefail
exe=$1 root=$2 out=$3 size=$4 locale=$5
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$out"
mkdir -p "$out/shares"
signals=$out

# shellcheck source=window.sh
source "$here/window.sh"
start_xvfb
export XDG_CACHE_HOME="$out/cache"

# Runs the app with SCRIPT and any further options; sets app and window.
start() {
  local script=$1 log=$2
  shift 2
  start_window "$out/$log" --size "$size" --locale "$locale" --data-dir "$out/data" --share-dir "$out/shares" \
    --content-root "file://$root" --script "$here/$script" --out "$out" "$@"
  # Keys go to the focused window (XTEST), as a person's typing does.
  xdotool windowfocus --sync "$window" || true
}

# The next signal sNN-*: its file name, once the app has written it; empty once the app has gone.
next_signal() {
  local prefix
  prefix=$(printf 's%02d-' "$1")
  for _ in $(seq 1 1200); do
    # The app writes a signal beside its name and renames it into place: one still being written
    # (.partial) is not there yet.
    local file
    for file in "$signals/$prefix"*; do
      if [ -e "$file" ] && [[ $file != *.partial ]]; then
        basename "$file"
        return 0
      fi
    done
    kill -0 "$app" 2>/dev/null || return 0
    sleep 0.05
  done
  echo "no signal $prefix from the app" >&2
  return 1
}

# A drag of the left button from X0 Y0 to X1 Y1 in window points, at the pace of a hand.
drag() {
  local x0=$1 y0=$2 x1=$3 y1=$4 steps=16
  xdotool mousemove --window "$window" "$x0" "$y0" mousedown 1
  for i in $(seq 1 $steps); do
    sleep 0.016
    local x=$((x0 + (x1 - x0) * i / steps)) y=$((y0 + (y1 - y0) * i / steps))
    # Inside the window: past its edge the pointer would leave it.
    xdotool mousemove --window "$window" $((x < 1 ? 1 : x)) $((y < 1 ? 1 : y))
  done
  sleep 0.016
  xdotool mouseup 1
}

# Acts on every signal of the running app until it exits; returns its exit status.
drive() {
  local n=1 name x y px=0 py=0
  while true; do
    name=$(next_signal $n) || return 1
    [ -n "$name" ] || break
    x=0 y=0
    read -r x y <"$signals/$name" || true # a signal without an object holds no point
    x=${x%.*} y=${y%.*}
    local action=${name#s[0-9][0-9]-}
    IFS=_ read -r -a arg <<<"$action"
    case ${arg[0]} in
    click) xdotool mousemove --window "$window" "$x" "$y" click 1 ;;
    doubleclick) xdotool mousemove --window "$window" "$x" "$y" click --repeat 2 --delay 80 1 ;;
    hover) xdotool mousemove --window "$window" "$x" "$y" ;;
    point) px=$x py=$y ;;
    dragto) drag "$px" "$py" "$x" "$y" ;;
    drag) drag "$x" "$y" $((x + arg[1])) $((y + arg[2])) ;;
    wheel)
      local button=4 count=${arg[1]}
      if [ "$count" -lt 0 ]; then button=5 count=$((-count)); fi
      xdotool mousemove --window "$window" "$x" "$y"
      if [ "${arg[2]:-}" = shift ]; then xdotool keydown shift; fi
      xdotool click --repeat "$count" --delay 30 "$button"
      if [ "${arg[2]:-}" = shift ]; then xdotool keyup shift; fi
      xdotool key x
      ;;
    retype)
      if [ "${arg[1]}" -gt 0 ]; then xdotool key --repeat "${arg[1]}" --delay 30 BackSpace; fi
      xdotool type --delay 40 "${arg[2]}"
      xdotool key Return
      ;;
    trash) drag "$x" "$y" "$x" 4 ;;
    key) xdotool key "${arg[1]//./+}" ;;
    *)
      echo "unknown signal $name" >&2
      return 1
      ;;
    esac
    rm -f "$signals/$name"
    n=$((n + 1))
  done
  finish
}

# 1: a new user, from the title to the quit.
start xvfb-tour.script tour-1.log
drive

# 2: the next start comes back to what was being edited.
start xvfb-tour-restart.script tour-2.log
drive

# 3: the first picture the first start shared (the character) opens again from its file.
shared=$(find "$out/shares" -name '*.png' -printf '%T@ %p\n' | sort -n | head -n 1 | cut -d' ' -f2-)
test -n "$shared"
start xvfb-tour-open.script tour-3.log --open "$shared"
drive
