"""Face pieces: eyes (styles x iris colours), eyebrows (in the hair colour), mouths and face details.
Every piece sits on the shared canvas where the head of figure.py puts it."""

import math

from svg import *
from figure import HAIR_SHADE, HAIR_DEEP, EYE_Y, MOUTH_Y, CX

IRIS = {  # name: (base, dark top, light bottom)
    "Brown": ("#8a5530", "#4e2c18", "#c08a50"),
    "Blue": ("#3c7ed0", "#1f3f86", "#7cc0f0"),
    "Green": ("#3f9a5a", "#1f5a32", "#8ad08a"),
    "Violet": ("#8a5ac8", "#4a2a80", "#c8a0f0"),
    "Amber": ("#d09020", "#8a5010", "#f4cc60"),
}
IRIS_ORDER = ["Brown", "Blue", "Green", "Violet", "Amber"]

EYE_DX = 44          # eye centres at CX +- EYE_DX
EYE_SCALE = 1.1
LASH = "#2a1c1e"


def _eye_shape(style, side):
    """Sclera outline, upper lid line and its width for one eye; side 1 = the canvas right eye.
    Drawn for the right eye and mirrored, so the outer corner (the lash flick) is always outside."""
    x, y = CX + EYE_DX, EYE_Y
    if style == "Round":
        sclera = [(x - 22, y - 4), (x - 12, y - 22), (x + 4, y - 26), (x + 19, y - 17), (x + 23, y - 2),
                  (x + 18, y + 18), (x, y + 26), (x - 16, y + 18)]
        lid = "M%.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f L%.1f %.1f" % (
            x - 24, y - 3, x - 16, y - 30, x + 16, y - 32, x + 26, y - 8, x + 30, y - 13)
        return sclera, lid, 7.0, (x, y + 2, 15, 19)
    if style == "Almond":
        sclera = [(x - 23, y), (x - 10, y - 17), (x + 8, y - 19), (x + 23, y - 8), (x + 20, y + 10),
                  (x, y + 18), (x - 16, y + 12)]
        lid = "M%.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f L%.1f %.1f" % (
            x - 25, y + 1, x - 14, y - 24, x + 14, y - 26, x + 27, y - 8, x + 32, y - 12)
        return sclera, lid, 6.5, (x + 1, y + 1, 13, 16)
    if style == "Sleepy":
        sclera = [(x - 22, y + 2), (x - 8, y - 6), (x + 10, y - 7), (x + 23, y), (x + 18, y + 16),
                  (x, y + 22), (x - 16, y + 15)]
        lid = "M%.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f" % (x - 24, y + 3, x - 10, y - 10, x + 12, y - 11,
                                                          x + 26, y + 2)
        return sclera, lid, 6.5, (x, y + 6, 14, 17)
    if style == "Sparkle":
        sclera = [(x - 23, y - 6), (x - 12, y - 25), (x + 5, y - 29), (x + 20, y - 20), (x + 24, y - 3),
                  (x + 19, y + 19), (x, y + 28), (x - 17, y + 19)]
        lid = "M%.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f L%.1f %.1f M%.1f %.1f L%.1f %.1f" % (
            x - 25, y - 5, x - 16, y - 33, x + 17, y - 35, x + 27, y - 10, x + 33, y - 18,
            x + 24, y - 20, x + 30, y - 28)
        return sclera, lid, 7.0, (x, y + 2, 17, 21)
    if style == "Cat":
        sclera = [(x - 22, y + 4), (x - 12, y - 12), (x + 6, y - 20), (x + 24, y - 18), (x + 20, y + 4),
                  (x + 4, y + 18), (x - 14, y + 16)]
        lid = "M%.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f L%.1f %.1f" % (
            x - 24, y + 5, x - 12, y - 18, x + 10, y - 26, x + 26, y - 20, x + 36, y - 26)
        return sclera, lid, 6.5, (x + 1, y + 1, 13, 17)
    if style in SHAPED:
        return _shaped_eye(x, y, **SHAPED[style]["shape"])
    raise ValueError(style)


# Further open-eye styles, each a set of measurements: how far the lid rises above the eye line (top)
# and the lower edge falls below it (bottom), where the inner and outer corners sit (positive is down:
# a droopy eye lowers its outer corner), the lash flick, the lid's weight and the iris size. "look"
# picks the catch-lights: hearts, stars, several sparkles, tears.
SHAPED = {
    "Droopy": {"shape": dict(top=22, bottom=20, inner=-6, outer=8, flick=(4, 4))},
    "Sharp": {"shape": dict(top=18, bottom=16, inner=6, outer=-12, flick=(9, -7), lid_w=7.5, iris=0.95)},
    "Dreamy": {"shape": dict(top=29, bottom=28, inner=-4, outer=-2, flick=(6, -8), iris=1.2), "look": "dreamy"},
    "Calm": {"shape": dict(top=9, bottom=14, inner=3, outer=1, flick=(5, -3), lid_w=7.5, iris=0.85, lid_low=6)},
    "Heart": {"shape": dict(top=25, bottom=25, inner=-4, outer=-3, flick=(6, -7), iris=1.1), "look": "heart"},
    "Star": {"shape": dict(top=25, bottom=25, inner=-4, outer=-3, flick=(6, -7), iris=1.1), "look": "star"},
    "Teary": {"shape": dict(top=24, bottom=24, inner=-2, outer=4, flick=(4, 2), iris=1.08), "look": "tears"},
    "Angry": {"shape": dict(top=12, bottom=18, inner=9, outer=-8, flick=(8, -6), lid_w=8.5, iris=0.9, lid_low=3)},
    "Surprised": {"shape": dict(top=30, bottom=28, inner=-2, outer=-2, flick=(5, -6), lid_w=5.5, iris=0.62)},
    "Lashes": {"shape": dict(top=24, bottom=20, inner=0, outer=-6, flick=(10, -10), lid_w=8, iris=1.0),
               "look": "lashes"},
}


def _shaped_eye(x, y, top, bottom, inner, outer, flick, lid_w=7.0, iris=1.0, lid_low=0):
    sclera = [(x - 23, y + inner), (x - 12, y - top * 0.82 + inner * 0.4), (x + 4, y - top),
              (x + 19, y - top * 0.7 + outer * 0.5), (x + 23, y + outer), (x + 18, y + bottom * 0.72),
              (x, y + bottom), (x - 16, y + bottom * 0.7)]
    lid = "M%.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f L%.1f %.1f" % (
        x - 25, y + inner + 1, x - 16, y - top * 1.2 + inner * 0.4 + lid_low, x + 16, y - top * 1.25 + outer * 0.3 + lid_low,
        x + 26, y + outer - 6, x + 26 + flick[0], y + outer - 6 + flick[1])
    iy = y + (bottom - top) * 0.15 + 2 + lid_low * 0.5
    return sclera, lid, lid_w, (x, iy, 15 * iris, 19 * iris * min(1.0, (top + bottom) / 44.0 + 0.1))


def _open_eye(doc, style, side, iris):
    base, dark, lit = IRIS[iris]
    sclera, lid, lid_w, (ix, iy, rx, ry) = _eye_shape(style, side)
    k = EYE_SCALE
    sclera = scale_about(sclera, k, k, CX + EYE_DX, EYE_Y)
    ix, iy, rx, ry = CX + EYE_DX + (ix - CX - EYE_DX) * k, EYE_Y + (iy - EYE_Y) * k, rx * k, ry * k
    if side < 0:
        sclera = mirror(sclera)
        ix = 2 * CX - ix
        lid = _mirror_path(lid)
    d = smooth(sclera)
    cid = doc.clip(d)
    iris_d = ellipse(ix, iy, rx, ry)
    pupil = ellipse(ix, iy + 1, rx * 0.45, ry * 0.48)
    hi = '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="#ffffff"/>' % (
        ix - rx * 0.36 * side, iy - ry * 0.38, rx * 0.34, ry * 0.3)
    hi2 = '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#ffffff"/>' % (ix + rx * 0.4 * side, iy + ry * 0.45, rx * 0.17)
    if style == "Sparkle":
        hi = fill(star(ix - rx * 0.35 * side, iy - ry * 0.4, rx * 0.5, rx * 0.2, 4, -90), "#ffffff")
        hi2 += '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#ffffff" fill-opacity="0.8"/>' % (
            ix + rx * 0.3 * side, iy - ry * 0.55, rx * 0.14)
    look = SHAPED.get(style, {}).get("look")
    if look == "heart":
        hi = fill(heart(ix - rx * 0.3 * side, iy - ry * 0.32, rx * 0.42), "#ffffff")
        pupil = heart(ix, iy + 2, rx * 0.55)
    elif look == "star":
        hi = fill(circle(ix - rx * 0.4 * side, iy - ry * 0.45, rx * 0.22), "#ffffff")
        pupil = star(ix, iy + 1, rx * 0.62, rx * 0.28)
    elif look == "dreamy":
        hi = (fill(ellipse(ix - rx * 0.36 * side, iy - ry * 0.4, rx * 0.36, ry * 0.3), "#ffffff") +
              fill(star(ix + rx * 0.38 * side, iy - ry * 0.5, rx * 0.28, rx * 0.1, 4), "#ffffff") +
              fill(circle(ix - rx * 0.1 * side, iy + ry * 0.5, rx * 0.12), "#ffffff", 0.85))
    elif look == "tears":
        hi += fill(ellipse(ix + rx * 0.3 * side, iy + ry * 0.1, rx * 0.22, ry * 0.14), "#ffffff", 0.9)
    glow = ellipse(ix, iy + ry * 0.55, rx * 0.8, ry * 0.5)
    icid = doc.clip(iris_d)
    inner = ('<path d="%s" fill="%s"/>' % (iris_d, base) +
             '<g clip-path="url(#%s)">' % icid +
             '<path d="%s" fill="%s"/>' % (glow, lit) +
             '<path d="%s" fill="%s"/>' % (ellipse(ix, iy - ry * 0.95, rx * 1.3, ry * 0.62), dark) +
             '</g>' +
             '<path d="%s" fill="%s"/>' % (pupil, "#24181c") +
             '<path d="%s" fill="none" stroke="%s" stroke-width="2.2"/>' % (iris_d, dark) + hi + hi2)
    out = '<path d="%s" fill="#fffdfb"/><g clip-path="url(#%s)">%s</g>' % (d, cid, inner)
    ex = CX + EYE_DX * side
    out += '<g transform="translate(%.1f %.1f) scale(%.2f) translate(%.1f %.1f)">%s</g>' % (
        ex, EYE_Y, k, -ex, -EYE_Y, stroke(lid, LASH, lid_w))
    # lower lash: a short soft line along the bottom of the eye
    bx, by = max(sclera, key=lambda p: p[1])[:2]
    out += stroke("M%.1f %.1f Q%.1f %.1f %.1f %.1f" % (bx - 8, by - 2, bx, by + 1.5, bx + 8, by - 2), "#6a4446", 2.5, 0.7)
    if look == "tears":
        # a tear welling on the lower lid, catching the light
        out += ('<path d="M%.1f %.1f Q%.1f %.1f %.1f %.1f Q%.1f %.1f %.1f %.1f Z" fill="#bfe6ff" fill-opacity="0.85" '
                'stroke="#5a9ad0" stroke-width="2"/>' % (bx - 12 * side, by - 2, bx, by + 6, bx + 12 * side, by - 2,
                                                        bx, by + 2, bx - 12 * side, by - 2))
    if look == "lashes":
        ox = CX + (EYE_DX + 22) * side
        out += "".join(stroke("M%.1f %.1f l%.1f %.1f" % (ox - k * 6 * side, EYE_Y - 14 - k * 7, 9 * side, -7 + k), LASH, 3)
                       for k in range(3))
    if style in ("Sparkle", "Round"):
        ox = CX + (EYE_DX + 24) * side
        out += stroke("M%.1f %.1f l%.1f -7" % (ox, EYE_Y - 4 + (0 if style == "Round" else -4), 7 * side), LASH, 3.5)
    return out


def _mirror_path(d):
    """Mirrors an absolute path of M/C/L/Q commands about the canvas centre."""
    out, tokens = [], d.replace(",", " ").split()
    i = 0
    xs = True
    for t in tokens:
        if t[0].isalpha():
            out.append(t[0])
            rest = t[1:]
            xs = True
            if not rest:
                continue
            t = rest
        v = float(t)
        out.append("%.1f" % ((2 * CX - v) if xs else v))
        xs = not xs
    return " ".join(out)


def _closed_eye(side):
    x, y = CX + EYE_DX * side, EYE_Y + 4
    return stroke("M%.1f %.1f Q%.1f %.1f %.1f %.1f" % (x - 20, y + 6, x, y - 16, x + 20, y + 6), LASH, 6.5) + \
        stroke("M%.1f %.1f l%.1f -4" % (x + 20 * side, y + 4, 6 * side), LASH, 3)


def _drawn_eye(style, side):
    """Eyes that show no iris: happy arcs, peaceful closed lids, dots, swirls, squeezed shut."""
    x, y = CX + EYE_DX * side, EYE_Y + 2
    if style == "Happy":
        return stroke("M%.1f %.1f Q%.1f %.1f %.1f %.1f" % (x - 20, y + 8, x, y - 20, x + 20, y + 8), LASH, 7)
    if style == "Closed":
        lashes = "".join(stroke("M%.1f %.1f l%.1f 8" % (x + dx * side, y + 8, dx * 0.25 * side), LASH, 2.8)
                         for dx in (6, 14))
        return stroke("M%.1f %.1f Q%.1f %.1f %.1f %.1f" % (x - 21, y - 2, x, y + 14, x + 21, y - 2), LASH, 6) + lashes + \
            stroke("M%.1f %.1f l%.1f -4" % (x + 21 * side, y - 2, 6 * side), LASH, 3)
    if style == "Dot":
        return (fill(ellipse(x, y, 9, 13), "#24181c") + fill(circle(x - 3 * side, y - 5, 3.5), "#ffffff"))
    if style == "Dizzy":
        pts = []
        for i in range(40):
            a = i * 0.5
            r = 2 + i * 0.5
            pts.append((x + r * math.cos(a) * side, y + r * math.sin(a)))
        return stroke(smooth(pts, closed=False), LASH, 4)
    if style == "Squeeze":
        return stroke("M%.1f %.1f L%.1f %.1f L%.1f %.1f" % (x + 16 * side, y - 14, x - 16 * side, y, x + 16 * side, y + 14),
                      LASH, 6.5)
    raise ValueError(style)


def eyes(doc, style, iris=None):
    if style == "Wink":
        doc.add(_open_eye(doc, "Round", -1, iris) + _closed_eye(1))
    elif style in DRAWN_EYES:
        doc.add(_drawn_eye(style, 1) + _drawn_eye(style, -1))
    else:
        doc.add(_open_eye(doc, style, 1, iris) + _open_eye(doc, style, -1, iris))


DRAWN_EYES = ["Happy", "Closed", "Dot", "Dizzy", "Squeeze"]
EYE_STYLES = ["Round", "Almond", "Sleepy", "Sparkle", "Cat", "Wink"] + list(SHAPED)

# --- eyebrows (hair colour) -------------------------------------------------------------------------

BROW_Y = 170


def _brow(style, side):
    """Closed brow shape for the right brow; mirrored for the left."""
    x0, x1 = CX + 22, CX + 68  # inner and outer ends
    y = BROW_Y
    if style == "Soft":
        pts = [(x0, y + 3, "c"), (x0 + 14, y - 7), (x1 - 8, y - 6), (x1, y + 1, "c"), (x1 - 10, y - 1),
               (x0 + 14, y - 1)]
    elif style == "Straight":
        pts = [(x0, y - 1, "c"), (x1 - 4, y - 4), (x1 + 2, y + 1, "c"), (x1 - 6, y + 3), (x0 + 2, y + 5, "c")]
    elif style == "Worried":
        pts = [(x0, y - 8, "c"), (x0 + 16, y - 6), (x1, y + 4, "c"), (x0 + 18, y + 1), (x0 + 2, y - 2, "c")]
    elif style == "Determined":
        pts = [(x0, y + 6, "c"), (x0 + 18, y - 4), (x1, y - 8, "c"), (x1 - 2, y - 3), (x0 + 16, y + 2),
               (x0 + 2, y + 11, "c")]
    elif style == "Round":
        return ellipse(CX + 44 * side, y - 2, 13, 7)
    elif style == "Angry":
        pts = [(x0 - 2, y + 10, "c"), (x0 + 20, y - 2), (x1 + 2, y - 12, "c"), (x1 - 4, y - 5), (x0 + 18, y + 5),
               (x0, y + 15, "c")]
    elif style == "Arched":
        pts = [(x0, y + 4, "c"), (x0 + 12, y - 12), (x0 + 30, y - 15), (x1 + 2, y - 2, "c"), (x0 + 30, y - 10),
               (x0 + 12, y - 7)]
    elif style == "Thick":
        pts = [(x0, y - 4, "c"), (x0 + 20, y - 9), (x1, y - 5), (x1 + 2, y + 3, "c"), (x0 + 20, y + 4),
               (x0, y + 7, "c")]
    elif style == "Dots":
        return ellipse(CX + 38 * side, y - 4, 9, 6) + " " + ellipse(CX + 54 * side, y - 2, 5, 4)
    elif style == "Thin":
        pts = [(x0 + 2, y - 2, "c"), (x0 + 18, y - 12), (x1 - 4, y - 10), (x1 + 2, y - 4, "c"), (x1 - 6, y - 7),
               (x0 + 18, y - 8)]
    else:
        raise ValueError(style)
    if side < 0:
        pts = mirror(pts)
    return smooth(pts)


BROW_STYLES = ["Soft", "Straight", "Worried", "Determined", "Round", "Thin", "Angry", "Arched", "Thick", "Dots"]


def eyebrows(doc, style):
    for side in (1, -1):
        d = _brow(style, side)
        doc.add('<path d="%s" fill="%s" stroke="%s" stroke-width="1.5" stroke-linejoin="round"/>'
                % (d, HAIR_SHADE, HAIR_DEEP))


# --- mouths ------------------------------------------------------------------------------------------

MOUTH_LINE = "#5a2a28"
MOUTH_IN = "#9a3038"
TONGUE = "#f08a8a"


def mouth(doc, style):
    x, y = CX, MOUTH_Y
    if style == "Smile":
        doc.add(stroke("M%.1f %.1f Q%.1f %.1f %.1f %.1f" % (x - 14, y - 3, x, y + 9, x + 14, y - 3), MOUTH_LINE, 4.5))
    elif style == "Grin":
        d = "M%.1f %.1f Q%.1f %.1f %.1f %.1f Q%.1f %.1f %.1f %.1f Z" % (x - 17, y - 5, x, y - 1, x + 17, y - 5,
                                                                      x + 12, y + 17, x, y + 17)
        d = "M%.1f %.1f Q%.1f %.1f %.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f Z" % (
            x - 17, y - 5, x, y - 1, x + 17, y - 5, x + 14, y + 20, x - 14, y + 20, x - 17, y - 5)
        cid = doc.clip(d)
        doc.add('<path d="%s" fill="%s"/><g clip-path="url(#%s)"><path d="%s" fill="%s"/>'
                '<path d="M%.1f %.1f H%.1f V%.1f H%.1f Z" fill="#ffffff"/></g>' % (
                    d, MOUTH_IN, cid, ellipse(x, y + 18, 11, 8), TONGUE, x - 20, y - 10, x + 20, y - 1, x - 20))
        doc.add('<path d="%s" fill="none" stroke="%s" stroke-width="3.5" stroke-linejoin="round"/>' % (d, MOUTH_LINE))
    elif style == "Oh":
        d = ellipse(x, y + 3, 7, 9)
        doc.add('<path d="%s" fill="%s" stroke="%s" stroke-width="3.5"/>' % (d, MOUTH_IN, MOUTH_LINE))
        doc.add(fill(ellipse(x, y + 8, 4.5, 3.5), TONGUE))
    elif style == "Cat":
        doc.add(stroke("M%.1f %.1f Q%.1f %.1f %.1f %.1f Q%.1f %.1f %.1f %.1f" % (
            x - 16, y - 2, x - 8, y + 9, x, y, x + 8, y + 9, x + 16, y - 2), MOUTH_LINE, 4))
    elif style == "Neutral":
        doc.add(stroke("M%.1f %.1f Q%.1f %.1f %.1f %.1f" % (x - 9, y + 2, x, y + 4, x + 9, y + 2), MOUTH_LINE, 4))
    elif style == "Tongue":
        doc.add('<path d="M%.1f %.1f Q%.1f %.1f %.1f %.1f Q%.1f %.1f %.1f %.1f Z" fill="%s" stroke="%s" '
                'stroke-width="3" stroke-linejoin="round"/>' % (x + 1, y + 2, x + 4, y + 16, x + 9, y + 15,
                                                                x + 13, y + 12, x + 11, y + 2, TONGUE, MOUTH_LINE))
        doc.add(stroke("M%.1f %.1f Q%.1f %.1f %.1f %.1f" % (x - 14, y - 3, x, y + 7, x + 14, y - 3), MOUTH_LINE, 4.5))
    elif style == "Pout":
        d = "M%.1f %.1f Q%.1f %.1f %.1f %.1f Q%.1f %.1f %.1f %.1f Z" % (x - 7, y + 2, x, y - 5, x + 7, y + 2,
                                                                      x, y + 9, x - 7, y + 2)
        doc.add('<path d="%s" fill="#e07a80" stroke="%s" stroke-width="3" stroke-linejoin="round"/>' % (d, MOUTH_LINE))
    elif style in ("Open", "Laugh", "Shock", "Triangle"):
        if style == "Open":
            d = "M%.1f %.1f Q%.1f %.1f %.1f %.1f Q%.1f %.1f %.1f %.1f Z" % (x - 13, y - 3, x, y, x + 13, y - 3,
                                                                          x, y + 20, x - 13, y - 3)
        elif style == "Laugh":
            d = "M%.1f %.1f Q%.1f %.1f %.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f Z" % (
                x - 20, y - 6, x, y - 2, x + 20, y - 6, x + 16, y + 26, x - 16, y + 26, x - 20, y - 6)
        elif style == "Shock":
            d = ellipse(x, y + 6, 10, 15)
        else:
            d = "M%.1f %.1f L%.1f %.1f L%.1f %.1f Z" % (x - 9, y + 8, x, y - 4, x + 9, y + 8)
        cid = doc.clip(d)
        doc.add('<path d="%s" fill="%s"/><g clip-path="url(#%s)"><path d="%s" fill="%s"/></g>' % (
            d, MOUTH_IN, cid, ellipse(x, y + (26 if style == "Laugh" else 20), 12, 9), TONGUE))
        doc.add('<path d="%s" fill="none" stroke="%s" stroke-width="3.5" stroke-linejoin="round"/>' % (d, MOUTH_LINE))
    elif style == "Frown":
        doc.add(stroke("M%.1f %.1f Q%.1f %.1f %.1f %.1f" % (x - 12, y + 6, x, y - 5, x + 12, y + 6), MOUTH_LINE, 4.5))
    elif style == "Wavy":
        doc.add(stroke("M%.1f %.1f q4 -5 8 0 t8 0 t8 0 t8 0" % (x - 16, y + 2), MOUTH_LINE, 4))
    elif style == "Fang":
        doc.add(stroke("M%.1f %.1f Q%.1f %.1f %.1f %.1f" % (x - 15, y - 3, x, y + 9, x + 15, y - 3), MOUTH_LINE, 4.5))
        doc.add('<path d="M%.1f %.1f L%.1f %.1f L%.1f %.1f Z" fill="#ffffff" stroke="%s" stroke-width="2" '
                'stroke-linejoin="round"/>' % (x + 5, y + 3.5, x + 8, y + 11, x + 11, y + 2, MOUTH_LINE))
    elif style == "Kiss":
        doc.add(stroke("M%.1f %.1f q7 -3 5 4 q-2 3 -4 3 q8 0 5 5 q-2 3 -6 2" % (x - 2, y - 4), MOUTH_LINE, 4))
    elif style == "Teeth":
        d = "M%.1f %.1f H%.1f Q%.1f %.1f %.1f %.1f H%.1f Q%.1f %.1f %.1f %.1f Z" % (
            x - 16, y - 2, x + 16, x + 19, y + 5, x + 16, y + 12, x - 16, x - 19, y + 5, x - 16, y - 2)
        doc.add('<path d="%s" fill="#ffffff" stroke="%s" stroke-width="3.5" stroke-linejoin="round"/>' % (d, MOUTH_LINE))
        doc.add(stroke("M%.1f %.1f H%.1f M%.1f %.1f V%.1f M%.1f %.1f V%.1f" % (
            x - 17, y + 5, x + 17, x - 6, y - 1, y + 11, x + 6, y - 1, y + 11), MOUTH_LINE, 2))
    elif style == "Smirk":
        doc.add(stroke("M%.1f %.1f Q%.1f %.1f %.1f %.1f" % (x - 12, y + 3, x + 2, y + 6, x + 14, y - 5), MOUTH_LINE, 4.5))
        doc.add(stroke("M%.1f %.1f l4 3" % (x + 12, y - 8), MOUTH_LINE, 2.5))
    else:
        raise ValueError(style)


MOUTH_STYLES = ["Smile", "Grin", "Oh", "Cat", "Neutral", "Tongue", "Pout", "Open", "Laugh", "Shock", "Triangle", "Frown",
                "Wavy", "Fang", "Kiss", "Teeth", "Smirk"]

# --- face details (untinted, on the Face layer) ----------------------------------------------------------


def face_detail(doc, style):
    cheek_y = 246
    if style == "Blush":
        for side in (1, -1):
            cx = CX + 64 * side
            doc.add(fill(ellipse(cx, cheek_y, 18, 10), "#f4808a", 0.45))
            for k in (-7, 0, 7):
                doc.add(stroke("M%.1f %.1f l%.1f -7" % (cx + k - 2, cheek_y + 4, 4), "#e0606c", 2.2, 0.8))
    elif style == "Freckles":
        for side in (1, -1):
            for (dx, dy) in ((54, -8), (64, 0), (74, -6), (58, 8), (70, 9), (80, 2)):
                doc.add(fill(circle(CX + dx * side, cheek_y - 4 + dy, 2.4), "#a0603a", 0.85))
    elif style == "Star":
        doc.add('<path d="%s" fill="#ffd23a" stroke="%s" stroke-width="2.5" stroke-linejoin="round"/>'
                % (star(CX + 66, cheek_y - 2, 13, 6), "#8a5a10"))
        doc.add(fill(circle(CX + 62, cheek_y - 6, 2.5), "#ffffff"))
    elif style == "Bandage":
        doc.add('<g transform="rotate(-18 %.1f %.1f)"><rect x="%.1f" y="%.1f" width="40" height="15" rx="7" '
                'fill="#f2c8a0" stroke="#8a6040" stroke-width="2.5"/><rect x="%.1f" y="%.1f" width="14" '
                'height="11" rx="2" fill="#e6b088"/>%s</g>' % (
                    CX - 66, cheek_y - 4, CX - 86, cheek_y - 11, CX - 73, cheek_y - 9,
                    "".join(fill(circle(CX - 70 + dx, cheek_y - 5 + dy, 1.2), "#b08060") for dx in (2, 6, 10)
                            for dy in (-1, 3))))
    elif style == "Heart":
        doc.add('<path d="%s" fill="#f0507a" stroke="#8a2040" stroke-width="2.5"/>' % heart(CX - 68, cheek_y - 4, 10))
        doc.add(fill(circle(CX - 72, cheek_y - 8, 2.2), "#ffffff", 0.9))
    elif style == "Tears":
        for side in (1, -1):
            x = CX + 50 * side
            doc.add('<path d="M%.1f 230 Q%.1f 262 %.1f 290 Q%.1f 300 %.1f 290 Q%.1f 262 %.1f 230 Z" fill="#bfe6ff" '
                    'fill-opacity="0.85" stroke="#5a9ad0" stroke-width="2.5" stroke-linejoin="round"/>'
                    % (x - 5, x - 8, x - 6, x, x + 6, x + 8, x + 5))
    elif style == "Sweat":
        doc.add('<path d="M%.1f 150 Q%.1f 172 %.1f 180 A12 12 0 1 1 %.1f 180 Q%.1f 172 %.1f 150 Z" fill="#bfe6ff" '
                'stroke="#4a8ac8" stroke-width="3" stroke-linejoin="round"/>' % (CX + 92, CX + 100, CX + 104, CX + 80, CX + 84,
                                                                               CX + 92))
        doc.add(fill(ellipse(CX + 88, 180, 3, 5), "#ffffff"))
    elif style == "Anger":
        x, y = CX + 84, 138
        arcs = "".join(stroke("M%.1f %.1f Q%.1f %.1f %.1f %.1f" % (x + a, y + b, x + a * 0.2, y + b * 0.2, x + c, y + e),
                              "#e0303a", 4.5) for a, b, c, e in ((-14, -4, -4, -14), (4, -14, 14, -4), (14, 4, 4, 14),
                                                                 (-4, 14, -14, 4)))
        doc.add(arcs)
    elif style == "Mole":
        doc.add(fill(circle(CX - 34, 270, 3.2), "#5a3028"))
    elif style == "Whiskers":
        for side in (1, -1):
            for dy in (-8, 0, 8):
                doc.add(stroke("M%.1f %.1f l%.1f %.1f" % (CX + 58 * side, cheek_y + dy, 28 * side, dy * 0.4), "#6a4440", 2.8))
    elif style == "Shy":
        for side in (1, -1):
            cx = CX + 62 * side
            doc.add(fill(ellipse(cx, cheek_y - 2, 26, 13), "#f46878", 0.55))
            for k in (-12, -4, 4, 12):
                doc.add(stroke("M%.1f %.1f l%.1f -9" % (cx + k - 2, cheek_y + 5, 5), "#d84858", 2.4, 0.9))
    elif style == "Sparkles":
        for (x, y, r) in ((CX + 84, 240, 11), (CX + 98, 222, 6), (CX - 88, 250, 8)):
            doc.add('<path d="%s" fill="#fff6b0" stroke="#c89a20" stroke-width="2" stroke-linejoin="round"/>'
                    % star(x, y, r, r * 0.35, 4))
    elif style == "Paint":
        for side in (1, -1):
            for k in (0, 12):
                doc.add(stroke("M%.1f %.1f l%.1f 4" % (CX + 52 * side, cheek_y - 4 + k, 26 * side), "#4a8ad8", 5))
    else:
        raise ValueError(style)


FACE_STYLES = ["Blush", "Freckles", "Star", "Bandage", "Heart", "Tears", "Sweat", "Anger", "Mole", "Whiskers", "Shy",
               "Sparkles", "Paint"]
