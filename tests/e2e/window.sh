# Sourced by the window drivers (xvfb-*.sh): an X server of their own, the app in a window on it,
# and the signals the app's script writes. Every wait here is for a condition (the server's display
# number, the window, a signal file), each with a limit so that a stuck run fails.
#
#   start_xvfb                       a fresh Xvfb; sets and exports DISPLAY
#   start_window LOG ARGS...         the app ($exe) in a window with ARGS, output to LOG; sets app
#                                    and window
#   await NAME                       the signal file $signals/NAME
#   click NAME                       await NAME, then click where it says the object is
#   finish                           wait for the app to exit; its exit status
#
# The driver sets exe and signals; app, window and the server are cleaned up when it exits.

app= xvfb= xvfb_dir=
_window_cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  [ -n "$xvfb_dir" ] && rm -rf "$xvfb_dir"
  return 0
}
trap _window_cleanup EXIT

# The X client libraries leave allocations at exit (some in modules already unloaded, which no
# suppression can name); leaks of our own code are checked by the headless runs.
export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"

# The server picks a free display number itself and writes it to the descriptor once it takes
# connections (-displayfd): choosing a number beforehand, as xvfb-run -a does, races with every
# other server starting at the same moment.
start_xvfb() {
  xvfb_dir=$(mktemp -d)
  mkfifo "$xvfb_dir/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$xvfb_dir/display" >"$xvfb_dir/log" 2>&1 &
  xvfb=$!
  local number=
  # The read ends when the server writes its number, or with nothing when it exits first.
  read -r -t 30 number <"$xvfb_dir/display" || true
  if [ -z "$number" ]; then
    echo "Xvfb did not start:" >&2
    cat "$xvfb_dir/log" >&2
    return 1
  fi
  export DISPLAY=":$number"
}

start_window() {
  local log=$1
  shift
  SDL_VIDEODRIVER=x11 "$exe" "$@" >"$log" 2>&1 &
  app=$!
  window=$(timeout 20 xdotool search --sync --pid "$app" | head -n 1)
  if [ -z "$window" ]; then
    echo "no window from the app (see $log)" >&2
    return 1
  fi
}

await() {
  local file="$signals/$1"
  for _ in $(seq 1 600); do
    [ -e "$file" ] && return 0
    kill -0 "$app" 2>/dev/null || {
      echo "the app stopped before signalling $1" >&2
      return 1
    }
    sleep 0.05
  done
  echo "no signal $1 from the app" >&2
  return 1
}

click() {
  await "$1"
  local x y
  read -r x y <"$signals/$1"
  xdotool mousemove --window "$window" "$x" "$y" click 1
}

finish() {
  local status=0
  wait "$app" || status=$?
  app=
  return $status
}
