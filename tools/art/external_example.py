"""Draws the worked example of parts from outside (content/external/example/): PNGs an artist would
hand over, made here with the figure art's own helpers so the example stays in the house style.
A headband in two variants that takes the hair colour: one tint mask (the band, in the base hair
colour) shared by both, a line image per variant, and an icon per variant.

    python3 tools/art/external_example.py   # needs rsvg-convert (librsvg2-bin)
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import figure  # noqa: E402
from svg import Doc, Part, draw_split, heart, stroke, W, H  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "external", "example")
BAND = "M166 176 Q256 16 346 176 L328 182 Q256 50 184 182 Z"
ICON_VIEW = (136, 10, 240, 240)


def band(fill_doc, line_doc):
    draw_split(fill_doc, line_doc, [[Part(BAND, figure.HAIR, stroke=True)]],
               extra_lines=stroke("M190 150 Q256 52 322 150", "#ffffff", 3, 0.5))


def bow(doc):
    doc.add('<path d="%s" fill="#f27a9b" stroke="#3b2a2a" stroke-width="4"/>' % heart(300, 92, 22))
    doc.add('<circle cx="300" cy="96" r="7" fill="#ffd0dc" stroke="#3b2a2a" stroke-width="3"/>')


def png(doc, name, size=None):
    svg = os.path.join(OUT, name + ".svg")
    with open(svg, "w") as f:
        f.write(doc.text())
    out = os.path.join(OUT, name + ".png")
    args = ["rsvg-convert", "-o", out]
    if size:
        args += ["-w", str(size), "-h", str(size)]
    subprocess.run(args + [svg], check=True)
    os.remove(svg)


def main():
    os.makedirs(OUT, exist_ok=True)
    fill, plain = Doc(), Doc()
    band(fill, plain)
    png(fill, "Hats_Headband_Hat_tint")
    png(plain, "Hats_Headband_Hat_Plain")
    bowed = Doc()
    band(Doc(), bowed)
    bow(bowed)
    png(bowed, "Hats_Headband_Hat_Bow")
    for variant, extra in (("Plain", None), ("Bow", bow)):
        icon = Doc(width=128, height=128, view=ICON_VIEW)
        band(icon, icon)
        if extra:
            extra(icon)
        png(icon, "Hats_Headband_icon_" + variant)


if __name__ == "__main__":
    main()
