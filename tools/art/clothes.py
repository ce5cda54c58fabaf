"""Clothes fitted to the figure: tops, bottoms, one-pieces and outerwear. Every garment is built from the
body measurements in figure.py (torso sides that stop at the arms, sleeves that follow the arms, legs),
so each piece lines up with the body on its own layer."""

import math

from svg import *
from figure import (CX, side_x, arm_inner_x, arm_outer_x, leg_x, torso_x, FOOT_R)


def part(d, colour, inner="", over="", shift=(-10, -3), rule="nonzero", line=None):
    return Part(d, colour, shade(colour), shift, inner=inner, over=over, line=line or outline_for(colour),
                rule=rule)


# --- patterns and details, drawn inside a part ----------------------------------------------------------

def stripes(colour, y0, y1, step, width, x0=60, x1=452):
    return "".join('<rect x="%d" y="%.1f" width="%d" height="%.1f" fill="%s"/>' % (x0, y, x1 - x0, width, colour)
                   for y in frange(y0, y1, step))


def vstripes(colour, x0, x1, step, width, y0=300, y1=1010):
    return "".join('<rect x="%.1f" y="%d" width="%.1f" height="%d" fill="%s"/>' % (x, y0, width, y1 - y0, colour)
                   for x in frange(x0, x1, step))


def dots(colour, x0, y0, x1, y1, step, r):
    out = []
    row = 0
    for y in frange(y0, y1, step):
        off = step / 2.0 if row % 2 else 0
        for x in frange(x0 + off, x1, step):
            out.append('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>' % (x, y, r, colour))
        row += 1
    return "".join(out)


def plaid(colour_a, colour_b, x0, y0, x1, y1, step):
    out = []
    for x in frange(x0, x1, step):
        out.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="%s" fill-opacity="0.55"/>'
                   % (x, y0, step * 0.3, y1 - y0, colour_a))
    for y in frange(y0, y1, step):
        out.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="%s" fill-opacity="0.55"/>'
                   % (x0, y, x1 - x0, step * 0.3, colour_a))
    for x in frange(x0 + step * 0.6, x1, step):
        out.append('<rect x="%.1f" y="%.1f" width="2" height="%.1f" fill="%s"/>' % (x, y0, y1 - y0, colour_b))
    for y in frange(y0 + step * 0.6, y1, step):
        out.append('<rect x="%.1f" y="%.1f" width="%.1f" height="2" fill="%s"/>' % (x0, y, x1 - x0, colour_b))
    return "".join(out)


def frange(a, b, step):
    out = []
    v = a
    while v < b:
        out.append(v)
        v += step
    return out


def button(x, y, colour, r=5.5):
    return ('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" stroke="%s" stroke-width="2.5"/>'
            % (x, y, r, colour, outline_for(colour)))


def fold(d, colour, w=3.0, op=1.0):
    return stroke(d, shade(colour, 0.3), w, op)


def seam(d, colour, w=2.2):
    return ('<path d="%s" fill="none" stroke="%s" stroke-width="%.1f" stroke-dasharray="6 5" '
            'stroke-linecap="round"/>' % (d, mix(colour, "#ffffff", 0.45), w))


def bow(cx, cy, colour, s=1.0):
    dark = shade(colour, 0.25)
    ln = outline_for(colour)
    w, h = 24 * s, 14 * s
    return ('<path d="M%.1f %.1f l%.1f %.1f l%.1f %.1f Z M%.1f %.1f l%.1f %.1f l%.1f %.1f Z" fill="%s" stroke="%s" '
            'stroke-width="3.5" stroke-linejoin="round"/>'
            % (cx, cy, 9 * s, 26 * s, 10 * s, -6 * s, cx, cy, -9 * s, 26 * s, -10 * s, -6 * s, dark, ln) +
            '<path d="M%.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f Z M%.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f Z" '
            'fill="%s" stroke="%s" stroke-width="3.5" stroke-linejoin="round"/>'
            % (cx, cy, cx + w, cy - h * 1.6, cx + w * 1.2, cy + h * 1.4, cx, cy,
               cx, cy, cx - w, cy - h * 1.6, cx - w * 1.2, cy + h * 1.4, cx, cy, colour, ln) +
            '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s" stroke="%s" stroke-width="3.5"/>'
            % (cx, cy, 7 * s, 8 * s, colour, ln))


# --- body-fitted outlines -----------------------------------------------------------------------------

NECKLINES = {
    # name: right-half points from the centre front up to the shoulder line
    "crew": [(256, 344), (272, 341), (283, 332)],
    "high": [(256, 330), (276, 328), (284, 318)],
    "v": [(256, 396, "c"), (270, 366), (284, 332)],
    "scoop": [(256, 372), (284, 362), (296, 336)],
    "boat": [(256, 340), (292, 336), (310, 336)],
    "square": [(256, 376, "c"), (292, 376, "c"), (296, 338)],
}


def torso_right(neck, hem, grow=5.0, flare=0.0, sleeved=True, hem_points=None):
    """Right half of a garment body, from the centre of the neckline to the centre of the hem."""
    pts = list(NECKLINES[neck])
    if sleeved:
        pts += [(318, 338), (344, 350), (side_x(392, grow), 392)]
    else:
        pts += [(side_x(392, grow), 394, "c")]
    for y in (420, 450, 480, 510, 540, 566, 600, 640):
        if y >= hem - 6:
            break
        pts.append((side_x(y, grow) + flare * max(0, y - 470) / 100.0, y))
    x_hem = side_x(hem, grow) + flare * max(0, hem - 470) / 100.0
    if hem_points:
        pts += hem_points(x_hem)
    else:
        pts += [(x_hem, hem, "c"), (256, hem + 2)]
    return pts


def sleeve_right(end, grow=5.0, puff=0.0, flare=0.0):
    """Right sleeve from the shoulder seam down to end (y), following the arm."""
    top = [(318, 337), (342, 338 - grow * 0.4), (360 + grow + puff * 0.6, 354), (366 + grow + puff, 384)]
    ys = [y for y in (410, 440, 470, 500, 530, 560, 590) if y < end - 8]
    n = max(1, len(ys))
    outer = []
    for i, y in enumerate(ys):
        t = (y - 384) / float(max(1, end - 384))
        outer.append((arm_outer_x(y) + grow + puff * math.sin(math.pi * min(1, t * 1.2)) * 0.5 + flare * t, y))
    te = 1.0
    end_out = (arm_outer_x(end) + grow + flare * te, end, "c")
    end_in = (arm_inner_x(end) - grow - flare * te * 0.6, end + 2, "c")
    inner = [(arm_inner_x(y) - grow, y) for y in reversed(ys) if y > 400]
    # The seam curves up round the front of the shoulder, so the sleeve stays on the arm.
    back = [(arm_inner_x(402) - grow, 402), (326, 380), (320, 356)]
    return top + outer + [end_out, end_in] + inner + back


def skirt_right(waist, hem, flare, scallop=0, points=0):
    """Right half of a skirt from the centre of the waistband to the centre of the hem."""
    pts = [(256, waist), (side_x(waist, 3.5), waist)]
    # The skirt follows the hips until below a top's hem, so a top always covers its waistband; then it
    # flares towards the hem.
    flare_from = 532
    for y in (512, 540, 566, 600, 640, 700, 760, 820, 880, 940):
        if y >= hem - 10:
            break
        base = side_x(min(y, 566), 4.0)
        t = max(0.0, (y - flare_from) / float(hem - flare_from))
        pts.append((base + flare * t ** 0.85, y))
    x_hem = side_x(566, 4.0) + flare
    if points:
        # pointed or scalloped hem: a zigzag from the side to the centre
        n = points
        hem_pts = []
        for i in range(n + 1):
            t = i / float(n)
            x = x_hem + (256 - x_hem) * t
            hem_pts.append((x, hem + (scallop if i % 2 == 0 else 0), "c" if scallop < 0 else None))
        pts += [(p[0], p[1], "c") if p[2] else (p[0], p[1]) for p in hem_pts]
    else:
        pts += [(x_hem, hem, "c"), (x_hem - 40, hem + 6), (256, hem + 8)]
    return pts


def leg_right(y_top, y_bottom, grow, flare=0.0, to_feet=False, foot_grow=3.0, top_pts=None):
    """Right leg covering from y_top down to y_bottom (or over the foot), closed."""
    ys = [y for y in (640, 700, 760, 790, 840, 900) if y_top + 6 < y < y_bottom - 6]
    outer = [(leg_x(y, 1, grow)[0] + flare * (y - y_top) / max(1.0, y_bottom - y_top), y) for y in [y_top] + ys]
    inner = [(leg_x(y, 1, grow)[1] - flare * 0.5 * (y - y_top) / max(1.0, y_bottom - y_top), y)
             for y in reversed([y_top] + ys)]
    if to_feet:
        foot = scale_about(FOOT_R, 1 + foot_grow / 24.0, 1 + foot_grow / 60.0, 292, 978)
        bottom = [foot[0]] + [(p[0], p[1], "c") if i in (3, 4) else p for i, p in enumerate(foot[1:-1])] + [foot[-1]]
        pts = outer + bottom[1:-1] + inner
    else:
        o, i = leg_x(y_bottom, 1, grow)
        pts = outer + [(o + flare, y_bottom, "c"), (i - flare * 0.5, y_bottom, "c")] + inner
    if top_pts:
        pts = top_pts + pts
    return pts


def trousers_right(waist, hem, grow=4.0, flare=0.0):
    """Right half of trousers or shorts: waistband centre, down the outside, across the hem, up the inside
    to the crotch."""
    pts = [(256, waist), (side_x(waist, 3.5), waist), (side_x(530, 4), 530), (side_x(566, grow + 1), 566),
           (leg_x(600, 1, grow)[0] + 1, 600)]
    for y in (660, 720, 790, 850, 910):
        if y >= hem - 8:
            break
        t = (y - 600) / float(hem - 600)
        pts.append((leg_x(y, 1, grow)[0] + flare * t, y))
    o, i = leg_x(hem, 1, grow)
    pts += [(o + flare, hem, "c"), (i - flare * 0.4, hem + 1, "c")]
    for y in (910, 850, 790, 720, 660):
        if y >= hem - 8:
            continue
        t = (y - 600) / float(hem - 600)
        pts.append((leg_x(y, 1, grow)[1] - flare * 0.4 * t, y))
    # a rounded crotch: the two legs meet in a soft arch, not a notch
    pts += [(263, 634), (256, 628)]
    return pts


def sym(points):
    return smooth(symmetric(points))


def both_sleeves(end, colour, grow=5.0, puff=0.0, flare=0.0, inner="", cuff=None):
    r = sleeve_right(end, grow, puff, flare)
    parts = []
    for pts in (r, mirror(r)):
        over = ""
        if cuff:
            side = 1 if pts is r else -1
            xo = arm_outer_x(end) + grow + flare
            xi = arm_inner_x(end) - grow - flare * 0.6
            if side < 0:
                xo, xi = 2 * CX - xo, 2 * CX - xi
            over = stroke("M%.1f %.1f L%.1f %.1f" % (xo, end - 12, xi, end - 10), outline_for(cuff), 3)
        parts.append(part(smooth(pts), colour, inner=inner, over=over))
    return parts


# --- tops ----------------------------------------------------------------------------------------------

def tee(doc, colour, trim=None, pattern=""):
    hem = 528
    body = part(sym(torso_right("crew", hem)), colour, inner=pattern + fold("M300 470 Q296 500 304 524", colour) +
                fold("M214 480 Q218 505 212 524", colour))
    sl = both_sleeves(430, colour, 6, 4, 6, inner=pattern)
    neck = stroke("M229 333 Q256 352 283 333", trim or shade(colour, 0.25), 5)
    doc.add(draw_parts(doc, [body] + sl) + neck)


def blouse(doc, colour, collar="#ffffff"):
    hem = 532
    body = part(sym(torso_right("high", hem, 6)), colour,
                inner=fold("M302 440 Q298 490 306 528", colour) + fold("M210 440 Q214 490 206 528", colour),
                over="".join(button(256, y, light(colour, 0.6), 4.5) for y in (372, 412, 452, 492)) +
                stroke("M256 340 V528", outline_for(colour), 2.5))
    sl = both_sleeves(600, colour, 6, 8, 8, cuff=collar)
    col_r = [(256, 336, "c"), (290, 322), (306, 336), (294, 360, "c"), (256, 344, "c")]
    collar_parts = [part(smooth(col_r), collar), part(smooth(mirror(col_r)), collar)]
    doc.add(draw_parts(doc, [body] + sl + collar_parts))


def sweater(doc, colour, accent):
    hem = 540
    knit = "".join(fold("M%d 390 V%d" % (x, hem - 6), colour, 2, 0.5) for x in range(214, 300, 14))
    body = part(sym(torso_right("crew", hem, 8)), colour, inner=knit + stripes(accent, 440, 470, 60, 12))
    sl = both_sleeves(606, colour, 8, 6, 6, inner=stripes(accent, 440, 470, 60, 12))
    rib = stroke("M%.1f %d H%.1f" % (2 * CX - side_x(hem, 8) + 4, hem - 10, side_x(hem, 8) - 4), shade(colour, 0.3), 3)
    neck = stroke("M226 334 Q256 356 286 334", shade(colour, 0.3), 7) + stroke("M226 334 Q256 356 286 334", colour, 3)
    doc.add(draw_parts(doc, [body] + sl) + rib + neck)


def camisole(doc, colour, lace="#ffffff"):
    hem = 522

    def hem_pts(x):
        return [(x, hem, "c"), (256, hem + 4)]
    r = [(256, 388), (282, 380), (side_x(392, 3), 386, "c")] + [(side_x(y, 3), y) for y in (420, 450, 480, 510)] + \
        [(side_x(hem, 4), hem, "c"), (256, hem + 4)]
    straps = (stroke("M%.1f 384 L%.1f 334" % (CX + 40, CX + 44), outline_for(colour), 7) +
              stroke("M%.1f 384 L%.1f 334" % (CX + 40, CX + 44), colour, 3) +
              stroke("M%.1f 384 L%.1f 334" % (CX - 40, CX - 44), outline_for(colour), 7) +
              stroke("M%.1f 384 L%.1f 334" % (CX - 40, CX - 44), colour, 3))
    trim = stroke("M%.1f 388 Q256 396 %.1f 388" % (2 * CX - side_x(392, 3) + 4, side_x(392, 3) - 4), lace, 5)
    body = part(sym(r), colour, inner=fold("M300 430 Q294 480 302 516", colour), over=bow(256, 396, lace, 0.45))
    doc.add(straps + draw_parts(doc, [body]) + trim)


def sailor(doc, colour, collar, tie):
    hem = 534
    body = part(sym(torso_right("v", hem, 6)), colour, inner=fold("M300 450 Q296 500 304 530", colour))
    sl = both_sleeves(440, colour, 6, 4, 6, inner=stripes(collar, 418, 430, 40, 6))
    col_r = [(256, 398, "c"), (284, 334), (312, 336), (350, 358), (344, 392, "c"), (300, 388), (266, 404, "c")]
    col = part(smooth(col_r), collar, inner=stroke("M290 348 L340 366 L336 384 L298 382", "#ffffff", 3))
    col_l = part(smooth(mirror(col_r)), collar, inner=stroke("M222 348 L172 366 L176 384 L214 382", "#ffffff", 3))
    knot = ('<path d="M244 398 L268 398 L262 414 L250 414 Z" fill="%s" stroke="%s" stroke-width="3"/>' % (tie, outline_for(tie)) +
            '<path d="M250 412 L236 452 L254 444 Z M262 412 L276 452 L258 444 Z" fill="%s" stroke="%s" stroke-width="3" '
            'stroke-linejoin="round"/>' % (tie, outline_for(tie)))
    doc.add(draw_parts(doc, [body] + sl + [col, col_l]) + knot)


def stripe_tee(doc, colour, stripe):
    hem = 528
    pat = stripes(stripe, 350, 560, 22, 10)
    body = part(sym(torso_right("boat", hem)), colour, inner=pat)
    sl = both_sleeves(600, colour, 6, 2, 4, inner=pat)
    doc.add(draw_parts(doc, [body] + sl))


def puff_blouse(doc, colour, trim):
    hem = 526
    body = part(sym(torso_right("square", hem, 5)), colour,
                inner=fold("M300 440 Q296 490 304 520", colour) + dots(light(colour, 0.5), 200, 390, 320, 520, 22, 3),
                over=stroke("M%.1f 376 H%.1f" % (2 * CX - 296, 296), trim, 4) + bow(256, 380, trim, 0.5))
    sl = both_sleeves(410, colour, 10, 16, 4, inner=dots(light(colour, 0.5), 100, 340, 420, 420, 22, 3))
    doc.add(draw_parts(doc, [body] + sl))


def turtleneck(doc, colour):
    hem = 536
    ribs = "".join(fold("M%d 322 V344" % x, colour, 2) for x in range(236, 280, 8))
    body = part(sym(torso_right("high", hem, 6)), colour,
                inner=fold("M300 450 Q294 500 302 530", colour) + fold("M212 450 Q218 500 210 530", colour))
    collar = part(smooth([(228, 342, "c"), (230, 312), (256, 306), (282, 312), (284, 342, "c"), (256, 348)]), colour,
                  inner=ribs)
    sl = both_sleeves(604, colour, 6, 4, 4)
    doc.add(draw_parts(doc, [body] + sl + [collar]))


# --- bottoms ---------------------------------------------------------------------------------------------

WAIST = 486


def pleated_skirt(doc, colour, pattern=""):
    hem = 640
    r = skirt_right(WAIST, hem, 42)
    pleats = "".join(fold("M%.1f %d L%.1f %d" % (256 + dx * 0.55, WAIST + 14, 256 + dx, hem + 6), colour, 3)
                     for dx in (-96, -64, -32, 0, 32, 64, 96))
    band = stroke("M%.1f %d H%.1f" % (2 * CX - side_x(WAIST, 3.5) + 3, WAIST + 12, side_x(WAIST, 3.5) - 3),
                  outline_for(colour), 2.5)
    doc.add(draw_parts(doc, [part(sym(r), colour, inner=pattern + pleats + band)]))


def flare_skirt(doc, colour, trim):
    hem = 660
    r = skirt_right(WAIST, hem, 58)
    waves = "".join(fold("M%.1f %d Q%.1f %d %.1f %d" % (256 + dx * 0.4, WAIST + 30, 256 + dx * 0.8, 580, 256 + dx, hem),
                         colour, 3) for dx in (-90, -40, 40, 90))
    lace = stroke("M%.1f %d H%.1f" % (2 * CX - side_x(566, 4) - 58, hem - 6, side_x(566, 4) + 58), trim, 6)
    doc.add(draw_parts(doc, [part(sym(r), colour, inner=waves + lace)]))


def long_skirt(doc, colour, pattern=""):
    hem = 900
    r = skirt_right(WAIST, hem, 60)
    folds = "".join(fold("M%.1f %d Q%.1f %d %.1f %d" % (256 + dx * 0.3, 560, 256 + dx * 0.8, 740, 256 + dx, hem),
                         colour, 3) for dx in (-100, -40, 30, 96))
    doc.add(draw_parts(doc, [part(sym(r), colour, inner=pattern + folds)]))


def tutu(doc, colour, trim):
    hem = 610
    layers = []
    for k, (h, f) in enumerate([(hem, 80), (hem - 20, 70)]):
        r = [(256, WAIST), (side_x(WAIST, 3.5), WAIST)] + [(side_x(566, 4) + f, h, "c")]
        pts = []
        n = 8
        x_hem = side_x(566, 4) + f
        for i in range(n + 1):
            t = i / float(n)
            x = x_hem + (256 - x_hem) * t
            pts.append((x, h + (10 if i % 2 == 0 else -4)))
        layers.append(part(sym(r[:2] + [(x_hem - 10, h - 30)] + pts), light(colour, 0.25 * k), shift=(-8, -6)))
    band_colour = shade(colour, 0.12)
    band = part(sym([(256, WAIST - 2), (side_x(WAIST, 4.5), WAIST - 2, "c"), (side_x(WAIST + 12, 5), WAIST + 12, "c"),
                     (256, WAIST + 12)]), band_colour, over=bow(292, WAIST + 6, trim, 0.45))
    doc.add(draw_parts(doc, layers + [band]))


def jeans(doc, colour, wide=False):
    hem = 944
    r = trousers_right(WAIST, hem, 4.0, 16 if wide else 0)
    seams = (seam("M%.1f 600 L%.1f %d" % (leg_x(600, 1, 4)[0] - 8, leg_x(900, 1, 4)[0] - 8, hem - 10), colour) +
             seam("M%.1f 600 L%.1f %d" % (2 * CX - leg_x(600, 1, 4)[0] + 8, 2 * CX - leg_x(900, 1, 4)[0] + 8, hem - 10), colour) +
             seam("M%.1f 500 H%.1f" % (2 * CX - side_x(WAIST, 3.5) + 4, side_x(WAIST, 3.5) - 4), colour) +
             fold("M256 500 V600", colour, 3) +
             stroke("M300 504 Q304 540 326 548", outline_for(colour), 2.5) +
             stroke("M212 504 Q208 540 186 548", outline_for(colour), 2.5))
    band = stroke("M%.1f %d H%.1f" % (2 * CX - side_x(WAIST, 3.5) + 2, WAIST + 12, side_x(WAIST, 3.5) - 2),
                  outline_for(colour), 2.5)
    doc.add(draw_parts(doc, [part(sym(r), colour, inner=seams + band, over=button(256, WAIST + 7, "#d8b040", 4.5))]))


def shorts(doc, colour, cuff=None, pattern=""):
    hem = 650
    r = trousers_right(WAIST, hem, 5.0, 10)
    inner = pattern + fold("M256 500 V600", colour, 3) + stroke(
        "M%.1f %d H%.1f" % (2 * CX - side_x(WAIST, 3.5) + 2, WAIST + 12, side_x(WAIST, 3.5) - 2), outline_for(colour), 2.5)
    if cuff:
        o, i = leg_x(hem, 1, 5)
        inner += stroke("M%.1f %d L%.1f %d" % (o + 10, hem - 14, i - 4, hem - 13), outline_for(colour), 2.5)
        inner += stroke("M%.1f %d L%.1f %d" % (2 * CX - o - 10, hem - 14, 2 * CX - i + 4, hem - 13), outline_for(colour), 2.5)
    doc.add(draw_parts(doc, [part(sym(r), colour, inner=inner)]))


def wide_trousers(doc, colour, belt=None):
    hem = 944
    r = trousers_right(WAIST, hem, 7.0, 34)
    creases = fold("M300 600 Q304 760 314 936", colour) + fold("M212 600 Q208 760 198 936", colour) + \
        fold("M256 500 V600", colour, 3)
    parts = [part(sym(r), colour, inner=creases)]
    if belt:
        parts.append(part(sym([(256, WAIST - 2), (side_x(WAIST, 5), WAIST - 2, "c"), (side_x(WAIST + 14, 5.5),
                                                                                     WAIST + 14, "c"),
                               (256, WAIST + 14)]), belt,
                          over=('<rect x="246" y="%d" width="20" height="20" rx="3" fill="none" stroke="#e0c060" '
                                'stroke-width="4"/>' % (WAIST - 5))))
    doc.add(draw_parts(doc, parts))


def culottes(doc, colour):
    hem = 820
    r = trousers_right(WAIST, hem, 6.0, 34)
    folds = fold("M300 600 Q310 700 320 812", colour) + fold("M212 600 Q202 700 192 812", colour) + \
        fold("M274 660 Q276 740 272 812", colour) + fold("M238 660 Q236 740 240 812", colour)
    belt = part(sym([(256, WAIST - 2), (side_x(WAIST, 5), WAIST - 2, "c"), (side_x(WAIST + 16, 5.5), WAIST + 16, "c"),
                     (256, WAIST + 16)]), shade(colour, 0.35), over=bow(256, WAIST + 8, shade(colour, 0.35), 0.5))
    doc.add(draw_parts(doc, [part(sym(r), colour, inner=folds), belt]))


# --- one-pieces ------------------------------------------------------------------------------------------

def dress_right(neck, waist_y, hem, flare, sleeved, bodice_grow=5.0):
    top = torso_right(neck, waist_y, bodice_grow, sleeved=sleeved)[:-2]
    skirt = skirt_right(WAIST, hem, flare)[2:]
    return top + [(side_x(waist_y, bodice_grow), waist_y)] + skirt


def sundress(doc, colour, pattern=""):
    hem = 700
    r = [(256, 384), (282, 376), (side_x(392, 3), 384, "c")] + [(side_x(y, 3), y) for y in (420, 450, 480)] + \
        skirt_right(WAIST, hem, 64)[2:]
    straps = "".join(stroke("M%.1f 382 L%.1f 334" % (CX + s * 38, CX + s * 44), outline_for(colour), 9) +
                     stroke("M%.1f 382 L%.1f 334" % (CX + s * 38, CX + s * 44), colour, 4) for s in (1, -1))
    folds = "".join(fold("M%.1f %d Q%.1f %d %.1f %d" % (256 + dx * 0.3, 520, 256 + dx * 0.7, 620, 256 + dx, hem),
                         colour, 3) for dx in (-90, -36, 36, 90))
    waist = stroke("M%.1f %d H%.1f" % (2 * CX - side_x(WAIST, 3) + 3, WAIST, side_x(WAIST, 3) - 3), outline_for(colour), 2.5)
    doc.add(straps + draw_parts(doc, [part(sym(r), colour, inner=pattern + folds + waist, over=bow(256, 388, "#ffffff", 0.45))]))


def puff_dress(doc, colour, trim):
    hem = 690
    r = dress_right("square", WAIST, hem, 58, True)
    folds = "".join(fold("M%.1f %d Q%.1f %d %.1f %d" % (256 + dx * 0.3, 520, 256 + dx * 0.7, 620, 256 + dx, hem),
                         colour, 3) for dx in (-90, -36, 36, 90))
    sash = part(sym([(256, WAIST - 8), (side_x(WAIST - 8, 6), WAIST - 8, "c"), (side_x(WAIST + 12, 6.5), WAIST + 12, "c"),
                     (256, WAIST + 12)]), trim, over=bow(256, WAIST + 2, trim, 0.8))
    lace = stroke("M%.1f %d H%.1f" % (2 * CX - side_x(566, 4) - 56, hem - 8, side_x(566, 4) + 56), "#ffffff", 7)
    sl = both_sleeves(414, colour, 10, 16, 4)
    doc.add(draw_parts(doc, [part(sym(r), colour, inner=folds + lace)] + sl + [sash]) +
            stroke("M%.1f 376 H%.1f" % (2 * CX - 296, 296), "#ffffff", 4))


def ball_gown(doc, colour, trim):
    hem = 1000
    r = [(256, 378, "c"), (284, 368), (side_x(392, 3), 380, "c")] + [(side_x(y, 3), y) for y in (420, 450, 480)] + \
        skirt_right(WAIST, hem, 110)[2:]
    folds = "".join(fold("M%.1f %d Q%.1f %d %.1f %d" % (256 + dx * 0.25, 520, 256 + dx * 0.7, 760, 256 + dx, hem),
                         colour, 3.5) for dx in (-140, -80, -24, 30, 86, 140))
    sparkle = "".join(fill(star(x, y, 7, 3, 4), "#ffffff", 0.9) for x, y in ((200, 700), (310, 760), (250, 880),
                                                                           (160, 900), (350, 880), (290, 620)))
    overlay = fill("M256 500 Q330 720 390 1000 H122 Q182 720 256 500 Z", light(colour, 0.3), 0.5)
    bodice_trim = stroke("M%.1f 382 Q256 362 %.1f 382" % (2 * CX - side_x(392, 3) + 4, side_x(392, 3) - 4), trim, 6)
    sl = []
    for s in (1, -1):
        pts = [(CX + s * 70, 372), (CX + s * 92, 362), (CX + s * 112, 384), (CX + s * 96, 398)]
        sl.append(part(smooth(pts), light(colour, 0.4)))
    doc.add(draw_parts(doc, [part(sym(r), colour, inner=overlay + folds + sparkle)] + sl) + bodice_trim +
            stroke("M%.1f %d H%.1f" % (2 * CX - side_x(WAIST, 3) + 3, WAIST, side_x(WAIST, 3) - 3), trim, 5))


def sailor_dress(doc, colour, collar, tie):
    hem = 680
    r = dress_right("v", WAIST, hem, 50, True)
    pleats = "".join(fold("M%.1f %d L%.1f %d" % (256 + dx * 0.55, WAIST + 14, 256 + dx, hem + 6), colour, 3)
                     for dx in (-90, -45, 0, 45, 90))
    sl = both_sleeves(440, colour, 6, 4, 6, inner=stripes(collar, 418, 430, 40, 6))
    col_r = [(256, 398, "c"), (284, 334), (312, 336), (350, 358), (344, 392, "c"), (300, 388), (266, 404, "c")]
    col = part(smooth(col_r), collar, inner=stroke("M290 348 L340 366 L336 384 L298 382", "#ffffff", 3))
    col_l = part(smooth(mirror(col_r)), collar, inner=stroke("M222 348 L172 366 L176 384 L214 382", "#ffffff", 3))
    band = stroke("M%.1f %d H%.1f" % (2 * CX - side_x(WAIST, 5) + 3, WAIST, side_x(WAIST, 5) - 3), outline_for(colour), 2.5)
    doc.add(draw_parts(doc, [part(sym(r), colour, inner=pleats + band)] + sl + [col, col_l]) + bow(256, 402, tie, 0.7))


def jumpsuit(doc, colour, belt):
    r = torso_right("v", WAIST, 6)[:-2] + trousers_right(WAIST, 944, 6.0, 24)[1:]
    folds = fold("M300 600 Q310 760 320 930", colour) + fold("M212 600 Q202 760 192 930", colour) + fold("M256 500 V620", colour)
    sl = both_sleeves(430, colour, 6, 4, 6)
    bl = part(sym([(256, WAIST - 6), (side_x(WAIST - 6, 7), WAIST - 6, "c"), (side_x(WAIST + 12, 7), WAIST + 12, "c"),
                   (256, WAIST + 12)]), belt, over=('<rect x="246" y="%d" width="20" height="22" rx="3" fill="none" '
                                                     'stroke="#e0c060" stroke-width="4"/>' % (WAIST - 8)))
    doc.add(draw_parts(doc, [part(sym(r), colour, inner=folds)] + sl + [bl]))


# --- outerwear -------------------------------------------------------------------------------------------

def open_front(hem, grow, gap, neck_y=330, lapel=None, flare=0.0):
    """Right front panel of an open jacket, from the neck down the opening to the hem and round."""
    pts = [(256 + gap, 470 if lapel else 420), (256 + gap * 0.6 + 14, 380), (282, neck_y), (318, 334), (348, 348)]
    pts += [(side_x(392, grow), 392)]
    for y in (430, 470, 510, 540, 566, 600, 640, 700, 760, 820):
        if y >= hem - 8:
            break
        pts.append((side_x(y, grow) + flare * max(0, y - 480) / 100.0, y))
    pts += [(side_x(hem, grow) + flare * max(0, hem - 480) / 100.0, hem, "c"), (256 + gap, hem, "c")]
    return pts


def jacket(doc, colour, hem=560, grow=10.0, gap=12, lapel="notch", sleeve_end=604, inner_colour=None,
           extra="", flare=0.0):
    r = open_front(hem, grow, gap, lapel=lapel, flare=flare)
    panels = [part(smooth(r), colour, inner=extra), part(smooth(mirror(r)), colour)]
    sl = both_sleeves(sleeve_end, colour, grow, 2, 6, cuff=colour)
    parts = sl + panels
    if lapel:
        lap = [(256 + gap, 472, "c"), (256 + gap + 4, 400), (284, 334), (298, 334), (300, 366, "c"), (312, 372, "c"),
               (274, 470, "c")]
        parts += [part(smooth(lap), shade(colour, 0.12)), part(smooth(mirror(lap)), shade(colour, 0.12))]
    return parts


def denim_jacket(doc, colour):
    parts = jacket(doc, colour, hem=540, grow=9, gap=14)
    det = (seam("M286 420 L334 420", colour) + seam("M178 420 L226 420", colour) +
           button(280, 432, "#d8b040", 4) + button(232, 432, "#d8b040", 4) +
           stroke("M288 410 H330 V440 H288 Z", outline_for(colour), 2.5) +
           stroke("M182 410 H224 V440 H182 Z", outline_for(colour), 2.5))
    doc.add(draw_parts(doc, parts) + det)


def cardigan(doc, colour, button_colour):
    r = open_front(548, 8, 8, lapel=None)
    r2 = [(264, 548, "c"), (264, 420), (266, 380), (282, 330), (318, 334), (348, 348)] + r[6:]
    ribs = "".join(fold("M%.1f 540 V548" % x, colour, 2) for x in range(270, 340, 7))
    panels = [part(smooth(r2), colour, inner=ribs), part(smooth(mirror(r2)), colour, inner=ribs)]
    sl = both_sleeves(606, colour, 8, 4, 4, cuff=colour)
    trim = stroke("M266 548 V420 Q268 376 282 332", shade(colour, 0.3), 3) + \
        stroke("M246 548 V420 Q244 376 230 332", shade(colour, 0.3), 3)
    btn = "".join(button(272, y, button_colour, 4.5) for y in (440, 480, 520))
    doc.add(draw_parts(doc, sl + panels) + trim + btn)


def coat(doc, colour, trim):
    parts = jacket(doc, colour, hem=800, grow=12, gap=10, sleeve_end=606, flare=18)
    btn = "".join(button(280, y, trim, 6) + button(232, y, trim, 6) for y in (500, 560))
    belt = stroke("M%.1f 516 H%.1f" % (2 * CX - side_x(516, 12) - 2, side_x(516, 12) + 2), shade(colour, 0.3), 10)
    pockets = stroke("M292 640 h40", outline_for(colour), 3) + stroke("M180 640 h40", outline_for(colour), 3)
    doc.add(draw_parts(doc, parts) + belt + btn + pockets)


def coat_back(doc, colour):
    """The inside back of a long coat, seen between the legs and beside them."""
    r = [(256, 520), (side_x(566, 14) - 4, 560), (side_x(640, 14) + 12, 660), (side_x(790, 16) + 24, 796, "c"),
         (256, 800)]
    doc.add(draw_parts(doc, [Part(sym(r), shade(colour, 0.35), None, line=outline_for(colour))]))


def hoodie(doc, colour, string="#ffffff"):
    hem = 552
    r = open_front(hem, 9, 4, lapel=None)
    r2 = [(258, hem, "c"), (258, 400), (262, 356), (282, 330), (318, 334), (348, 348)] + r[6:]
    pocket = stroke("M270 486 L318 486 L330 536", outline_for(colour), 3)
    pocket_l = stroke("M242 486 L194 486 L182 536", outline_for(colour), 3)
    panels = [part(smooth(r2), colour, inner=pocket), part(smooth(mirror(r2)), colour, inner=pocket_l)]
    sl = both_sleeves(606, colour, 9, 4, 4, cuff=colour)
    # the hood lies round the back of the neck; the fronts cover its lower part
    hood = part(smooth([(198, 356, "c"), (206, 318), (230, 300), (256, 296), (282, 300), (306, 318), (314, 356, "c"),
                        (288, 334), (256, 328), (224, 334)]), shade(colour, 0.1))
    zip_ = stroke("M256 360 V%d" % hem, "#b0b0b8", 3)
    strings = stroke("M244 356 Q240 400 246 424", string, 3) + stroke("M268 356 Q272 400 266 424", string, 3)
    rib = stroke("M%.1f %d H%.1f" % (2 * CX - side_x(hem, 9) + 4, hem - 10, side_x(hem, 9) - 4), shade(colour, 0.3), 3)
    doc.add(draw_parts(doc, [hood] + sl + panels) + zip_ + strings + rib)


def blazer(doc, colour, pocket_colour):
    parts = jacket(doc, colour, hem=572, grow=10, gap=16)
    det = (stroke("M292 520 h36", outline_for(colour), 3) + stroke("M184 520 h36", outline_for(colour), 3) +
           button(278, 500, pocket_colour, 5) + fill("M300 388 l18 -4 l2 10 z", pocket_colour))
    doc.add(draw_parts(doc, parts) + det)


# --- more tops: one builder, varied by neckline, sleeve, hem and the details over it -------------------------

def top(doc, colour, neck="crew", hem=528, sleeve=430, puff=4.0, grow=6.0, pattern="", detail="", trim=None,
        sleeve_pattern=None):
    """A fitted top: neckline shape, hem height and sleeve end (None: sleeveless, with a strap-free armhole)."""
    body = part(sym(torso_right(neck, hem, grow, sleeved=sleeve is not None)), colour,
                inner=pattern + fold("M300 470 Q296 500 304 %d" % (hem - 4), colour) +
                fold("M214 480 Q218 505 212 %d" % (hem - 4), colour))
    parts = [body]
    if sleeve is not None:
        parts += both_sleeves(sleeve, colour, grow, puff, 5, inner=pattern if sleeve_pattern is None else sleeve_pattern,
                              cuff=trim if sleeve > 500 else None)
    doc.add(draw_parts(doc, parts) + detail)


def tank(doc, colour, trim):
    top(doc, colour, "scoop", 526, None, detail=stroke("M%.1f 366 Q256 388 %.1f 366" % (2 * CX - 296, 296), trim, 4))


def long_tee(doc, colour, accent):
    top(doc, colour, "crew", 532, 604, 2, 6, trim=accent,
        detail=stroke("M229 333 Q256 352 283 333", accent, 5))


def crop_top(doc, colour, accent):
    top(doc, colour, "boat", 462, 420, 6, 5, detail=stroke("M%.1f 456 H%.1f" % (2 * CX - side_x(456, 5) + 4,
                                                                          side_x(456, 5) - 4), accent, 5))


def polo(doc, colour, collar):
    col_r = [(256, 344, "c"), (282, 326), (300, 338), (290, 362, "c"), (258, 350)]
    over = draw_parts(doc, [part(smooth(col_r), collar), part(smooth(mirror(col_r)), collar)])
    top(doc, colour, "v", 530, 440, 3, 6, detail=over + button(256, 392, collar, 4) + button(256, 414, collar, 4))


def raglan(doc, colour, sleeve_colour):
    body = part(sym(torso_right("crew", 530, 6)), colour, inner=fill(star(256, 430, 26, 11), sleeve_colour))
    sl = both_sleeves(600, sleeve_colour, 6, 2, 4, cuff=colour)
    doc.add(draw_parts(doc, [body] + sl) + stroke("M229 333 Q256 352 283 333", sleeve_colour, 6))


def heart_tee(doc, colour, print_colour):
    top(doc, colour, "crew", 528, 430, detail='<path d="%s" fill="%s" stroke="%s" stroke-width="3"/>' % (
        heart(256, 430, 26), print_colour, outline_for(print_colour)) + stroke("M229 333 Q256 352 283 333",
                                                                               shade(colour, 0.25), 5))


def ruffle_blouse(doc, colour, ruffle):
    frills = "".join('<path d="M%.1f %.1f q10 8 0 16 q10 8 0 16" fill="none" stroke="%s" stroke-width="5" '
                     'stroke-linecap="round"/>' % (256 + dx, 346, outline_for(ruffle), ) +
                     '<path d="M%.1f %.1f q10 8 0 16 q10 8 0 16" fill="none" stroke="%s" stroke-width="2.5"/>'
                     % (256 + dx, 346, ruffle) for dx in (-6, 4))
    top(doc, colour, "high", 530, 604, 10, 6, trim=ruffle, detail=frills + "".join(button(256, y, ruffle, 4)
                                                                                     for y in (420, 460, 500)))


def off_shoulder(doc, colour, trim):
    hem = 526
    r = [(256, 380), (300, 374), (side_x(392, 4), 380, "c")] + [(side_x(y, 4), y) for y in (420, 450, 480, 510)] + \
        [(side_x(hem, 5), hem, "c"), (256, hem + 3)]
    body = part(sym(r), colour, inner=fold("M300 430 Q294 480 302 520", colour))
    sl = []
    for s in (1, -1):
        pts = [(CX + 86 * s, 378), (CX + 114 * s, 372), (CX + 126 * s, 410), (CX + 98 * s, 424)]
        sl.append(part(smooth(pts), colour))
    frill = stroke("M%.1f 380 Q256 392 %.1f 380" % (2 * CX - side_x(392, 4) + 2, side_x(392, 4) - 2), trim, 7)
    doc.add(draw_parts(doc, [body] + sl) + frill)


def vest_top(doc, colour, shirt):
    """A knit vest over a shirt: the shirt's collar and sleeves show."""
    sl = both_sleeves(604, shirt, 6, 4, 4, cuff=shirt)
    shirt_body = part(sym(torso_right("high", 520, 6)), shirt)
    vest = part(sym(torso_right("v", 534, 7.5, sleeved=False)), colour,
                inner="".join(fold("M%d 400 l10 10 l-10 10 l-10 -10 z" % x, colour, 2, 0.6) for x in range(210, 320, 22)))
    col_r = [(256, 336, "c"), (286, 322), (300, 334), (290, 356, "c"), (256, 344, "c")]
    doc.add(draw_parts(doc, sl + [shirt_body, vest, part(smooth(col_r), shirt), part(smooth(mirror(col_r)), shirt)]))


def hoodie_top(doc, colour, accent):
    pocket = stroke("M214 480 H298 L312 526 M214 480 L200 526", outline_for(colour), 3)
    hood = part(smooth([(208, 350, "c"), (214, 318), (256, 302), (298, 318), (304, 350, "c"), (256, 336)]),
                shade(colour, 0.1))
    top(doc, colour, "crew", 534, 604, 4, 8, pattern=pocket, sleeve_pattern="", trim=accent)
    doc.add(draw_parts(doc, [hood]) + stroke("M246 344 V390", accent, 3) + stroke("M266 344 V390", accent, 3))


# --- more bottoms ----------------------------------------------------------------------------------------------

def a_line_skirt(doc, colour, trim):
    hem = 652
    r = skirt_right(WAIST, hem, 30)
    band = stroke("M%.1f %d H%.1f" % (2 * CX - side_x(WAIST, 3.5) + 3, WAIST + 12, side_x(WAIST, 3.5) - 3), trim, 5)
    doc.add(draw_parts(doc, [part(sym(r), colour, inner=band + fold("M290 520 L300 596", colour))]))


def pencil_skirt(doc, colour):
    hem = 760
    r = [(256, WAIST), (side_x(WAIST, 3.5), WAIST), (side_x(530, 4), 530), (side_x(566, 4.5), 566),
         (leg_x(640, 1, 6)[0] + 4, 640), (leg_x(700, 1, 6)[0], 700), (leg_x(hem, 1, 6)[0] - 2, hem, "c"), (256, hem + 2)]
    slit = stroke("M290 %d L292 %d" % (hem - 50, hem), outline_for(colour), 3)
    doc.add(draw_parts(doc, [part(sym(r), colour, inner=slit + fold("M256 500 V560", colour))]))


def tiered_skirt(doc, colour, trim):
    layers = []
    for k, (hem, flare) in enumerate([(720, 64), (640, 46), (572, 30)]):
        layers.append(part(sym(skirt_right(WAIST, hem, flare)), light(colour, 0.12 * k),
                           inner=stroke("M100 %d H412" % (hem - 4), trim, 5)))
    doc.add(draw_parts(doc, layers))


def overall_shorts(doc, colour, strap):
    hem = 640
    bib = part(sym([(256, 410), (286, 410, "c"), (290, WAIST - 10), (side_x(WAIST, 4), WAIST), (256, WAIST)]), colour)
    straps = "".join(stroke("M%.1f 412 L%.1f 340" % (CX + 26 * s, CX + 40 * s), outline_for(strap), 9) +
                     stroke("M%.1f 412 L%.1f 340" % (CX + 26 * s, CX + 40 * s), strap, 5) +
                     button(CX + 26 * s, 414, "#e0c060", 4.5) for s in (1, -1))
    doc.add(draw_parts(doc, [part(sym(trousers_right(WAIST, hem, 5.0, 8)), colour,
                                  inner=fold("M256 500 V600", colour)), bib]) + straps +
            stroke("M236 440 H276 V466 H236 Z", outline_for(colour), 2.5))


def leggings(doc, colour, pattern=""):
    r = trousers_right(WAIST, 930, 1.2)
    doc.add(draw_parts(doc, [part(sym(r), colour, inner=pattern, shift=(-8, -2))]))


def cargo_trousers(doc, colour):
    hem = 930
    r = trousers_right(WAIST, hem, 8.0, 14)
    pockets = "".join('<rect x="%.1f" y="700" width="34" height="44" rx="4" fill="%s" stroke="%s" stroke-width="3"/>'
                      % (x, shade(colour, 0.1), outline_for(colour)) for x in (300, 178))
    cuffs = stroke("M%.1f %d H%.1f" % (leg_x(hem, 1, 8)[1] - 4, hem - 14, leg_x(hem, 1, 8)[0] + 12), outline_for(colour), 3)
    doc.add(draw_parts(doc, [part(sym(r), colour, inner=pockets + cuffs + fold("M256 500 V600", colour))]))


# --- more one-pieces -------------------------------------------------------------------------------------------

def maxi_dress(doc, colour, pattern=""):
    hem = 960
    r = [(256, 384), (282, 376), (side_x(392, 3), 384, "c")] + [(side_x(y, 3), y) for y in (420, 450, 480)] + \
        skirt_right(WAIST, hem, 70)[2:]
    straps = "".join(stroke("M%.1f 382 L%.1f 334" % (CX + s * 38, CX + s * 44), outline_for(colour), 9) +
                     stroke("M%.1f 382 L%.1f 334" % (CX + s * 38, CX + s * 44), colour, 4) for s in (1, -1))
    folds = "".join(fold("M%.1f %d Q%.1f %d %.1f %d" % (256 + dx * 0.3, 540, 256 + dx * 0.7, 760, 256 + dx, hem),
                         colour, 3) for dx in (-110, -40, 40, 110))
    doc.add(straps + draw_parts(doc, [part(sym(r), colour, inner=pattern + folds)]))


def frilly_dress(doc, colour, trim):
    hem = 660
    r = dress_right("square", WAIST, hem, 70, True)
    frills = "".join(stroke("M%.1f %d H%.1f" % (120, y, 392), trim, 7) for y in (hem - 6, hem - 44))
    sl = both_sleeves(420, colour, 10, 18, 4)
    apron = part(sym([(256, WAIST + 6), (300, WAIST + 6, "c"), (320, 630, "c"), (256, 636)]), "#ffffff")
    doc.add(draw_parts(doc, [part(sym(r), colour, inner=frills)] + sl + [apron]) + bow(256, 380, trim, 0.7) +
            bow(256, WAIST + 4, trim, 0.5))


def pinafore(doc, colour, shirt):
    sl = both_sleeves(440, shirt, 6, 6, 6)
    shirt_body = part(sym(torso_right("crew", 500, 6)), shirt)
    r = [(256, 390), (290, 390, "c"), (side_x(420, 3), 420)] + [(side_x(y, 3), y) for y in (450, 480)] + \
        skirt_right(WAIST, 680, 56)[2:]
    straps = "".join(stroke("M%.1f 392 L%.1f 340" % (CX + 30 * s, CX + 42 * s), outline_for(colour), 11) +
                     stroke("M%.1f 392 L%.1f 340" % (CX + 30 * s, CX + 42 * s), colour, 6) for s in (1, -1))
    pocket = stroke("M236 600 H276 V630 Q256 640 236 630 Z", outline_for(colour), 3)
    doc.add(draw_parts(doc, sl + [shirt_body]) + straps + draw_parts(doc, [part(sym(r), colour, inner=pocket)]) +
            button(CX + 30, 396, "#e0c060", 4.5) + button(CX - 30, 396, "#e0c060", 4.5))


def shirt_dress(doc, colour, belt):
    hem = 700
    r = dress_right("high", WAIST, hem, 36, True, 7)
    col_r = [(256, 336, "c"), (290, 322), (306, 336), (294, 360, "c"), (256, 344, "c")]
    sl = both_sleeves(604, colour, 7, 4, 4, cuff=colour)
    bl = part(sym([(256, WAIST - 6), (side_x(WAIST - 6, 8), WAIST - 6, "c"), (side_x(WAIST + 10, 8), WAIST + 10, "c"),
                   (256, WAIST + 10)]), belt)
    doc.add(draw_parts(doc, [part(sym(r), colour, over="".join(button(256, y, light(colour, 0.6), 4)
                                                               for y in (380, 420, 460, 540, 590)))] + sl +
                       [part(smooth(col_r), colour), part(smooth(mirror(col_r)), colour), bl]))


def wrap_dress(doc, colour, trim):
    hem = 740
    r = dress_right("v", WAIST, hem, 46, True, 6)
    wrap = stroke("M300 336 Q280 420 214 %d Q206 600 226 %d" % (WAIST, hem), outline_for(colour), 3)
    sl = both_sleeves(500, colour, 6, 4, 10)
    doc.add(draw_parts(doc, [part(sym(r), colour, inner=wrap)] + sl) + bow(300, WAIST + 2, trim, 0.6))


def party_dress(doc, colour, trim):
    hem = 640
    r = [(256, 380, "c"), (284, 368), (side_x(392, 3), 380, "c")] + [(side_x(y, 3), y) for y in (420, 450, 480)] + \
        skirt_right(WAIST, hem, 76)[2:]
    layer = part(sym(skirt_right(WAIST, hem - 30, 60)), light(colour, 0.3))
    sparkle = "".join(fill(star(x, y, 6, 2.5, 4), "#ffffff", 0.9) for x, y in ((220, 560), (300, 600), (260, 520)))
    doc.add(draw_parts(doc, [part(sym(r), colour), layer]) + sparkle +
            stroke("M%.1f %d H%.1f" % (2 * CX - side_x(WAIST, 3) + 3, WAIST, side_x(WAIST, 3) - 3), trim, 6) +
            bow(292, WAIST, trim, 0.55))


# --- more outerwear --------------------------------------------------------------------------------------------

def bomber(doc, colour, rib):
    parts = jacket(doc, colour, hem=548, grow=12, gap=4, lapel=None, sleeve_end=604)
    band = stroke("M%.1f 540 H%.1f" % (2 * CX - side_x(540, 12) - 2, side_x(540, 12) + 2), rib, 10)
    collar = stroke("M228 334 Q256 350 284 334", rib, 9)
    doc.add(draw_parts(doc, parts) + band + collar + stroke("M258 360 V540", "#c0c0c8", 3) +
            stroke("M300 420 l20 -6", outline_for(colour), 3))


def gilet(doc, colour, lining):
    r = open_front(556, 11, 4, lapel=None)
    r2 = [(258, 556, "c"), (258, 380), (282, 330), (318, 334), (side_x(400, 11), 400)] + r[6:]
    quilt = "".join(fold("M150 %d H362" % y, colour, 2.5) for y in range(400, 556, 30))
    doc.add(draw_parts(doc, [part(smooth(r2), colour, inner=quilt), part(smooth(mirror(r2)), colour, inner=quilt)]) +
            stroke("M228 334 Q256 350 284 334", lining, 8))


def raincoat(doc, colour, trim):
    parts = jacket(doc, colour, hem=700, grow=14, gap=6, lapel=None, sleeve_end=610, flare=24)
    btn = "".join(button(272, y, trim, 6) for y in (400, 460, 520, 580, 640))
    doc.add(draw_parts(doc, parts) + btn + stroke("M228 334 Q256 350 284 334", trim, 9))


def puffer(doc, colour, zip_colour):
    parts = jacket(doc, colour, hem=570, grow=18, gap=2, lapel=None, sleeve_end=606)
    rings = "".join(stroke("M%.1f %d H%.1f" % (2 * CX - side_x(y, 18) - 4, y, side_x(y, 18) + 4), shade(colour, 0.25), 3)
                    for y in range(400, 570, 36))
    doc.add(draw_parts(doc, parts) + rings + stroke("M256 350 V570", zip_colour, 4) +
            part_collar(doc, colour))


def part_collar(doc, colour):
    return draw_parts(doc, [part(smooth([(222, 346, "c"), (226, 314), (256, 306), (286, 314), (290, 346, "c"),
                                         (256, 352)]), colour)])


def kimono_jacket(doc, colour, pattern_colour):
    pat = dots(pattern_colour, 120, 340, 400, 620, 26, 4)
    r = open_front(600, 12, 20, lapel=None)
    panels = [part(smooth(r), colour, inner=pat), part(smooth(mirror(r)), colour, inner=pat)]
    sl = []
    for s in (1, -1):
        pts = [(CX + 62 * s, 338), (CX + 112 * s, 350), (CX + 138 * s, 440), (CX + 150 * s, 560, "c"),
               (CX + 106 * s, 560, "c"), (CX + 96 * s, 420)]
        sl.append(part(smooth(pts), colour, inner=pat))
    trim = stroke("M276 600 V420 L290 334", shade(colour, 0.35), 8) + stroke("M236 600 V420 L222 334", shade(colour, 0.35), 8)
    doc.add(draw_parts(doc, sl + panels) + trim)
