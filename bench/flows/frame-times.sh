#!/usr/bin/env bash
# Every frame of the end-to-end flows a person goes through (title, dress, photo, slots), headless at
# 540 x 960 with a warm content cache, from the app's own --frame-log; prints p50, p99 and the worst
# frame of each flow. A frame here is the app's work for it (frame_ms of the log); headless runs
# write no pictures, so nothing of a test's captures is counted. The cache is warmed by an untimed
# run of the dress flow first, so the figures are the frames of a second start, not of a download.
# Usage: bench/flows/frame-times.sh [BUILD_DIR (build/release)] [KEEP_DIR (a temporary folder)]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
exe="$build/src/paperdoll"
root="$(cd "$build" && pwd)/content-root"
[ -x "$exe" ] && [ -d "$root" ] || { echo "build $build first (the paperdoll and content targets)" >&2; exit 2; }
work=${2:-$(mktemp -d /tmp/paperdoll-flow-frames.XXXXXX)}
mkdir -p "$work"
rm -rf "$work"/data-* "$work"/cache "$work"/*.tsv
export XDG_CACHE_HOME="$work/cache" SDL_AUDIODRIVER=dummy

failed=0
run() {
  local name=$1 script=$2 scene=$3
  if ! "$exe" --headless --scene "$scene" --size 540x960 --data-dir "$work/data-$name" \
    --share-dir "$work/share-$name" --content-root "file://$root" --script "$script" \
    --frame-log "$work/$name.tsv" >"$work/$name.log" 2>&1; then
    echo "flow $name: the run failed (see $work/$name.log)" >&2
    failed=1
  fi
}
run warm-up tests/e2e/dress-flow.script Startup
run title bench/flows/title.script Title
run dress tests/e2e/dress-flow.script Startup
run photo tests/e2e/photo-flow.script Startup
run slots tests/e2e/slots-flow.script Startup

python3 - "$work" title dress photo slots <<'PY'
import csv, math, sys
work, flows = sys.argv[1], sys.argv[2:]
def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, max(0, math.ceil(p / 100 * len(ordered)) - 1))]
for flow in flows:
    try:
        with open(f"{work}/{flow}.tsv") as log:
            rows = list(csv.DictReader(log, delimiter="\t"))
    except OSError:
        continue
    if not rows:
        continue
    frames = [float(r["frame_ms"]) for r in rows]
    worst = max(rows, key=lambda r: float(r["frame_ms"]))
    phases = ["input", "update", "late_update", "layout", "render", "end_of_frame"]
    where = max(phases, key=lambda p: float(worst[p + "_ms"]))
    over = sum(1 for f in frames if f > 16.7)
    print(f"flow {flow}: {len(frames)} frames, p50 {percentile(frames, 50):.2f} ms, "
          f"p99 {percentile(frames, 99):.2f} ms, max {max(frames):.2f} ms "
          f"(frame {worst['frame']}, mostly {where}), {over} over 16.7 ms")
    # The distribution, in the buckets a person tells apart.
    edges = [1, 2, 4, 8, 16.7, 33.3, 66.7, math.inf]
    counts, low = [], 0.0
    for edge in edges:
        counts.append(sum(1 for f in frames if low < f <= edge) + (sum(1 for f in frames if f == 0) if low == 0 else 0))
        low = edge
    labels = ["<=1", "1-2", "2-4", "4-8", "8-16.7", "16.7-33", "33-67", ">67"]
    print(f"  distribution (ms: frames): " + ", ".join(f"{l}: {c}" for l, c in zip(labels, counts)))
PY
exit $failed
