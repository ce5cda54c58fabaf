#!/usr/bin/env bash
# Installs the build into a DESTDIR, moves the installed tree elsewhere and runs the title and dress
# flows from there with a clean home and no --content-root: the program must find its resources and
# content from its own folder, reach nothing of the build, and say once that sound is off.
# Usage: install-tree.sh BUILD_DIR E2E_DIR WORK_DIR
set -euo pipefail
build=$1 e2e=$2 work=$3
rm -rf "$work"
mkdir -p "$work/home"
DESTDIR="$work/destdir" cmake --install "$build" --prefix /usr >"$work/install.log"
mv "$work/destdir/usr" "$work/moved"
tree="$work/moved"

fail() { echo "FAIL: $*" >&2; exit 1; }
for f in bin/paperdoll share/paperdoll/resources/index.json share/paperdoll/content-root/catalog_1.hash \
         share/applications/org.paperdoll.Paperdoll.desktop share/metainfo/org.paperdoll.Paperdoll.metainfo.xml \
         share/icons/hicolor/scalable/apps/org.paperdoll.Paperdoll.svg \
         share/icons/hicolor/16x16/apps/org.paperdoll.Paperdoll.png \
         share/icons/hicolor/512x512/apps/org.paperdoll.Paperdoll.png \
         share/man/man1/paperdoll.1.gz share/bash-completion/completions/paperdoll; do
  [ -e "$tree/$f" ] || fail "$f was not installed"
done
if grep -rlF "$build" "$tree/share/paperdoll" >/dev/null; then
  fail "the installed data names the build folder: $(grep -rlF "$build" "$tree/share/paperdoll")"
fi

# Only what a desktop session has; the sanitizer builds keep their options.
run() {
  (cd "$work" && env -i PATH=/usr/bin:/bin HOME="$work/home" ${ASAN_OPTIONS:+ASAN_OPTIONS=$ASAN_OPTIONS} \
     ${LSAN_OPTIONS:+LSAN_OPTIONS=$LSAN_OPTIONS} ${UBSAN_OPTIONS:+UBSAN_OPTIONS=$UBSAN_OPTIONS} \
     "$tree/bin/paperdoll" --headless "$@")
}
run --script "$e2e/title-flow.script" --out "$work/title" >"$work/title.log" 2>&1 || { cat "$work/title.log"; fail "the title flow failed"; }
grep -qF "content root: file://$tree/share/paperdoll/content-root" "$work/title.log" ||
  { cat "$work/title.log"; fail "the installed content root was not the default"; }
[ -s "$work/home/.local/share/paperdoll/USERDATA" ] || fail "the first run wrote no USERDATA"
run --scene Startup --script "$e2e/dress-flow.script" --out "$work/dress" >"$work/dress.log" 2>&1 ||
  { cat "$work/dress.log"; fail "the dress flow failed"; }
for png in start eyes colour undone; do
  [ -s "$work/dress/$png.png" ] || fail "the dress flow wrote no $png.png"
done
# The desktop entry's "--open %f" is a bare --open when the program is started from the menu.
run --frames 2 --open >"$work/menu.log" 2>&1 || { cat "$work/menu.log"; fail "a bare --open (menu launch) failed"; }
for log in title dress; do
  if grep -q "ALSA lib" "$work/$log.log"; then fail "$log: the sound library's own errors were printed"; fi
  [ "$(grep -c "sound is off" "$work/$log.log")" = 1 ] || fail "$log: not exactly one line about sound"
done
echo "installed tree ran from $tree"
