#!/usr/bin/env python3
"""Writes the characters the page's Japanese font keeps: JIS X 0208's first level (the everyday
kanji, kana, punctuation and full-width forms), ASCII, and every character of the given string
tables, so that whatever the app itself says is always there.

  font-characters.py OUT [STRINGS.json ...]
"""
import json
import sys


def strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for item in value.values():
            yield from strings(item)
    elif isinstance(value, list):
        for item in value:
            yield from strings(item)


def main():
    out, tables = sys.argv[1], sys.argv[2:]
    kept = set()
    # EUC-JP rows 0xA1-0xCF: the symbols, kana and the 2,965 kanji of the first level.
    for high in range(0xA1, 0xD0):
        for low in range(0xA1, 0xFF):
            try:
                kept.add(bytes([high, low]).decode("euc_jp"))
            except UnicodeDecodeError:
                pass
    for first, last in [(0x20, 0x7E), (0x3000, 0x30FF), (0xFF00, 0xFFEF)]:
        kept.update(chr(c) for c in range(first, last + 1))
    for table in tables:
        with open(table, encoding="utf-8") as f:
            for text in strings(json.load(f)):
                kept.update(text)
    kept.discard("\n")
    with open(out, "w", encoding="utf-8") as f:
        f.write("".join(sorted(kept)))


if __name__ == "__main__":
    main()
