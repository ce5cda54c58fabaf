#!/usr/bin/env bash
# The generated manual page renders without roff warnings and the bash completion completes option
# names, directories and the fixed choices of an option.
# Usage: shell-docs.sh MAN_PAGE_GZ COMPLETION
set -euo pipefail
man_page=$1 completion=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

if command -v man >/dev/null; then
  warnings=$(MANWIDTH=80 man --warnings -l "$man_page" 2>&1 >/dev/null) || fail "man could not render the page"
  [ -z "$warnings" ] || fail "roff warnings: $warnings"
  page=$(MANWIDTH=200 man -l "$man_page" 2>/dev/null)
  for text in "--content-root URL" "INPUT SCRIPTS" "wait ready" "FILES" ".local/share/paperdoll"; do
    grep -qF -- "$text" <<<"$page" || fail "the manual page lacks \"$text\""
  done
fi

# shellcheck source=/dev/null
source "$completion"
complete_words() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _paperdoll
  printf '%s\n' "${COMPREPLY[@]}"
}
cd "$(mktemp -d)"
mkdir somedir && touch somefile
[ "$(complete_words paperdoll --sce)" = "--scene" ] || fail "--sce does not complete to --scene"
[ "$(complete_words paperdoll --scene St)" = "Startup" ] || fail "--scene St does not complete to Startup"
[ "$(complete_words paperdoll --data-dir some)" = "somedir" ] || fail "--data-dir offers more than directories"
[ "$(complete_words paperdoll --open some | sort | tr '\n' ' ')" = "somedir somefile " ] || fail "--open offers no files"
[ -z "$(complete_words paperdoll --frames 1)" ] || fail "--frames offers something"
echo "manual page and completion work"
