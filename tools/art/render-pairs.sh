#!/usr/bin/env bash
# Renders the layering review (content/review/Pairs-*.png: every pair of categories whose art can
# overlap, worn together) and the photo backgrounds behind the sample outfits (Photos.png) with the
# content builder of a build directory (default: build/art). Run it after changing a layer order or
# the photo art, and look at every page.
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
rm -f "$root"/content/review/Pairs-*.png "$root"/content/review/Photos.png
page=0
pages=1
while [ "$page" -lt "$pages" ]; do
  read -r pages name < <(python3 "$root/tools/art/pairs.py" "$page" "$scratch/content/review/Outfits.json")
  "$tool" --content "$scratch/content" --resources "$scratch/resources" --content-root "$scratch/root" \
    --review-dir "$scratch/review" >/dev/null
  cp "$scratch/review/Outfits.png" "$root/content/review/$name"
  page=$((page + 1))
done
ls "$root"/content/review/Pairs-*.png "$root"/content/review/Photos.png
