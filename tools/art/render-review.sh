#!/usr/bin/env bash
# Renders the review pictures (sample outfits, every decoration with its variants and icons) into
# content/review/ with the content builder of a build directory (default: build/art). Run it after
# changing the art and commit the pictures with the change.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/art}
tool=$build/tools/content-build/content-build
if [ ! -x "$tool" ]; then
  echo "render-review: build the content builder first: cmake --build $build --target content-build" >&2
  exit 1
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# the layering pages and the photo page are render-pairs.sh's
find "$root/content/review" -maxdepth 1 -name '*.png' ! -name 'Pairs-*' ! -name 'Photos.png' -delete
"$tool" --content "$root/content" --resources "$scratch/resources" --content-root "$scratch/root" \
  --review-dir "$root/content/review"
