#!/usr/bin/env bash
# Renders the layering review (content/review/Pairs*.png): every pair of categories whose art can
# overlap, worn together, with the content builder of a build directory (default: build/art). Run it
# after changing a layer order and look at every page.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/art}
tool=$build/tools/content-build/content-build
if [ ! -x "$tool" ]; then
  echo "render-pairs: build the content builder first: cmake --build $build --target content-build" >&2
  exit 1
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -r "$root/content" "$scratch/content"
rm -f "$scratch"/content/review/*.png
rm -f "$root"/content/review/Pairs*.png
group=0
groups=1
while [ "$group" -lt "$groups" ]; do
  groups=$(python3 "$root/tools/art/pairs.py" "$group" "$scratch/content/review/Outfits.json")
  "$tool" --content "$scratch/content" --resources "$scratch/resources" --content-root "$scratch/root" \
    --review-dir "$scratch/review" >/dev/null
  group=$((group + 1))
  cp "$scratch/review/Outfits.png" "$root/content/review/Pairs-$group.png"
done
ls "$root"/content/review/Pairs*.png
