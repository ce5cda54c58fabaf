# Sourced by the window drivers. await NAME: waits (at most 30 s) for the app's script to write
# the signal file $signals/NAME; fails if the app (pid $app) has gone first.
await() {
  local file="$signals/$1"
  for _ in $(seq 1 600); do
    [ -e "$file" ] && return 0
    kill -0 "$app" 2>/dev/null || { echo "the app stopped before signalling $1" >&2; return 1; }
    sleep 0.05
  done
  echo "no signal $1 from the app" >&2
  return 1
}
