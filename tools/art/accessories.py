"""Legwear, shoes, hats, hoods, neckwear and the front and back accessories, fitted to figure.py."""

import math

from svg import *
from figure import CX, side_x, leg_x, FOOT_R, arm_outer_x
from clothes import part, stripes, dots, fold, seam, bow, button, frange, leg_right, sym, WAIST, trousers_right


def both(points):
    return [points, mirror(points)]


# --- legwear -------------------------------------------------------------------------------------------

def socks(doc, colour, top, pattern="", frill=None, cuff=True):
    r = leg_right(top, 1004, 2.0, to_feet=True, foot_grow=2.5)
    parts = [part(smooth(p), colour, inner=pattern, shift=(-8, -2)) for p in both(r)]
    extra = ""
    for s in (1, -1):
        o, i = leg_x(top, 1, 2.0)
        if s < 0:
            o, i = 2 * CX - o, 2 * CX - i
        if cuff:
            extra += stroke("M%.1f %.1f L%.1f %.1f" % (o, top + 14, i, top + 14), shade(colour, 0.3), 2.5)
        if frill:
            extra += stroke("M%.1f %.1f L%.1f %.1f" % (o + 3 * s, top + 2, i - 3 * s, top + 2), frill, 8)
            # the frill's scalloped edge
            extra += ('<path d="M%.1f %.1f L%.1f %.1f" fill="none" stroke="%s" stroke-width="2" stroke-dasharray="2 5"/>'
                      % (o + 3 * s, top + 2, i - 3 * s, top + 2, outline_for(frill)))
    doc.add(draw_parts(doc, parts) + extra)


def tights(doc, colour, pattern=""):
    r = trousers_right(WAIST + 6, 1004, 1.5)
    # round the hem over the feet: legs go down to the soles
    r = [p for p in r if p[1] < 940]
    foot = scale_about(FOOT_R, 1.08, 1.03, 292, 978)
    o, i = leg_x(940, 1, 1.5)
    right_leg = [(o, 940)] + foot[1:-1] + [(i, 940)]
    pts = r[:5] + [(leg_x(y, 1, 1.5)[0], y) for y in (660, 720, 790, 850, 900)] + right_leg + \
        [(leg_x(y, 1, 1.5)[1], y) for y in (900, 850, 790, 720, 660)] + [(262, 634), (256, 630, "c")]
    doc.add(draw_parts(doc, [part(sym(pts), colour, inner=pattern, shift=(-9, -2))]))


def leg_warmers(doc, colour):
    parts = []
    for pts in both(leg_right(846, 960, 7.0, flare=6)):
        ribs = "".join(fold("M%.1f 850 V956" % x, colour, 2.2, 0.7) for x in range(150, 370, 8))
        parts.append(part(smooth(pts), colour, inner=ribs + stripes(light(colour, 0.5), 880, 900, 40, 6)))
    doc.add(draw_parts(doc, parts))


# --- shoes ---------------------------------------------------------------------------------------------

def shoe_right(top, grow=5.0, toe=1.0):
    """A closed shoe over the right foot, opening at height top (below the ankle for low shoes)."""
    o, i = leg_x(min(top, 948), 1, grow * 0.6)
    if top >= 955:
        o, i = 313 + grow, 272 - grow * 0.4
    ys = [y for y in (800, 850, 900, 930) if y > top + 6]
    outer = [(o, top)] + [(leg_x(y, 1, grow * 0.6)[0], y) for y in ys]
    inner = [(leg_x(y, 1, grow * 0.6)[1], y) for y in reversed(ys)] + [(i, top)]
    foot = [(314 + grow, 972), (320 + grow * toe, 992), (312 + grow * 0.4, 1008, "c"), (286, 1010),
            (270 - grow * 0.6, 1003, "c"), (268 - grow * 0.5, 978)]
    return outer + foot + inner


def sneakers(doc, colour, sole="#ffffff", lace="#ffffff"):
    parts = []
    for s, pts in zip((1, -1), both(shoe_right(930, 6))):
        cx = 292 if s > 0 else 220
        toe = ellipse(cx + 2 * s, 1000, 22, 12)
        inner = (fill(toe, light(colour, 0.55)) + stroke(toe, outline_for(colour), 2.5) +
                 '<rect x="150" y="998" width="212" height="20" fill="%s"/>' % sole +
                 stroke("M140 998 H372", outline_for(sole), 2.5))
        over = "".join(stroke("M%.1f %.1f h%.1f" % (cx - 10, y, 20), lace, 3.5) for y in (950, 962, 974))
        parts.append(part(smooth(pts), colour, inner=inner, over=over))
    doc.add(draw_parts(doc, parts))


def mary_janes(doc, colour, strap=None):
    parts = []
    for s, pts in zip((1, -1), both(shoe_right(968, 5))):
        shine = fill(ellipse(300 if s > 0 else 212, 986, 8, 4), "#ffffff", 0.55)
        parts.append(part(smooth(pts), colour, inner=shine))
    straps = ""
    for s in (1, -1):
        x0, x1 = (270, 318) if s > 0 else (194, 242)
        straps += stroke("M%.1f 958 Q%.1f 950 %.1f 958" % (x0, (x0 + x1) / 2.0, x1), outline_for(colour), 9)
        straps += stroke("M%.1f 958 Q%.1f 950 %.1f 958" % (x0, (x0 + x1) / 2.0, x1), strap or colour, 4.5)
        straps += button(x1 - 6 if s > 0 else x0 + 6, 957, "#e8d070", 3.5)
    doc.add(draw_parts(doc, parts) + straps)


def boots(doc, colour, top=880, cuff=None, laces=False):
    parts = []
    for s, pts in zip((1, -1), both(shoe_right(top, 7))):
        inner = ('<rect x="150" y="998" width="212" height="20" fill="%s"/>' % shade(colour, 0.45))
        cx = 292 if s > 0 else 220
        over = ""
        if laces:
            over = "".join(stroke("M%.1f %.1f l%.1f 6" % (cx - 8, y, 16), "#f4e8d0", 3) for y in range(top + 12, 972, 14))
        if cuff:
            o, i = leg_x(top, 1, 5)
            if s < 0:
                o, i = 2 * CX - o, 2 * CX - i
            over += ('<path d="M%.1f %.1f L%.1f %.1f L%.1f %.1f L%.1f %.1f Z" fill="%s" stroke="%s" stroke-width="4" '
                     'stroke-linejoin="round"/>' % (o + 4 * s, top - 6, i - 4 * s, top - 6, i - 3 * s, top + 16,
                                                    o + 3 * s, top + 16, cuff, outline_for(cuff)))
        parts.append(part(smooth(pts), colour, inner=inner + fold("M%.1f %d q6 10 0 20" % (cx + 6 * s, top + 30), colour),
                          over=over))
    doc.add(draw_parts(doc, parts))


def sandals(doc, colour):
    out = ""
    for s in (1, -1):
        sole = [(318, 996), (316, 1012, "c"), (268, 1012, "c"), (266, 996)]
        if s < 0:
            sole = mirror(sole)
        out += draw_parts(doc, [part(smooth(sole), shade(colour, 0.2))])
        x0, x1 = (272, 318) if s > 0 else (194, 240)
        for y, bend in ((972, 8), (948, 2)):
            out += stroke("M%.1f %d Q%.1f %d %.1f %d" % (x0, y + 10, (x0 + x1) / 2.0, y - bend, x1, y + 10),
                          outline_for(colour), 9)
            out += stroke("M%.1f %d Q%.1f %d %.1f %d" % (x0, y + 10, (x0 + x1) / 2.0, y - bend, x1, y + 10), colour, 4.5)
        out += fill(star(x1 - 10 if s > 0 else x0 + 10, 958, 8, 4), "#f8e070")
    doc.add(out)


def rain_boots(doc, colour):
    boots(doc, colour, top=820, cuff=light(colour, 0.3))


# --- hats ------------------------------------------------------------------------------------------------

def beret(doc, colour):
    d = ('<g transform="rotate(-8 256 80)">%s</g>')
    body = part(ellipse(262, 84, 140, 50), colour, inner=fold("M150 96 Q256 130 380 96", colour, 4) +
                fill(ellipse(226, 66, 50, 14), light(colour, 0.3), 0.6))
    stem = part("M256 38 q2 -12 10 -16 l4 6 q-6 4 -6 12 z", shade(colour, 0.2))
    doc.add(d % draw_parts(doc, [stem, body]))


def cap(doc, colour, brim=None):
    brim = brim or shade(colour, 0.15)
    crown = part(smooth([(140, 138, "c"), (146, 84), (196, 46), (256, 36), (316, 46), (366, 84), (372, 138, "c"),
                         (256, 128)]), colour,
                 inner=fold("M256 40 Q250 90 256 130", colour) + fold("M196 52 Q200 96 190 134", colour) +
                 fold("M316 52 Q312 96 322 134", colour) +
                 fill(star(256, 92, 18, 8), "#ffffff"))
    visor = part(smooth([(150, 134, "c"), (256, 124), (370, 134, "c"), (380, 150), (256, 166), (140, 150)]), brim)
    top = part(ellipse(256, 38, 10, 6), brim)
    doc.add(draw_parts(doc, [crown, visor, top]))


def sun_hat(doc, colour, ribbon):
    brim = part(ellipse(256, 120, 196, 40), colour,
                inner="".join(stroke("M%.1f 96 Q%.1f 122 %.1f 156" % (x, x + (x - 256) * 0.1, x + (x - 256) * 0.2),
                                     shade(colour, 0.15), 2, 0.8) for x in range(90, 430, 24)), shift=(-10, -8))
    crown = part(smooth([(152, 118, "c"), (160, 66), (206, 34), (256, 28), (306, 34), (352, 66), (360, 118, "c"),
                         (256, 126)]), colour, inner=stroke("M160 100 Q256 120 352 100", shade(colour, 0.15), 2))
    band = ('<path d="M154 104 Q256 128 358 104 L360 118 Q256 140 152 118 Z" fill="%s" stroke="%s" stroke-width="4" '
            'stroke-linejoin="round"/>' % (ribbon, outline_for(ribbon)))
    doc.add(draw_parts(doc, [brim, crown]) + band + bow(338, 118, ribbon, 0.8) +
            fill(circle(170, 110, 9), "#ffffff") + fill(circle(170, 110, 4), "#f8d040"))


def witch_hat(doc, colour, band):
    brim = part(ellipse(256, 122, 176, 34), colour, shift=(-10, -8))
    cone = part(smooth([(160, 120, "c"), (190, 80), (222, 30), (262, 8), (322, 4, "c"), (300, 22), (296, 60),
                        (330, 112), (352, 120, "c"), (256, 132)]), colour)
    bd = ('<path d="M172 100 Q256 122 340 100 L346 116 Q256 140 166 116 Z" fill="%s" stroke="%s" stroke-width="4" '
          'stroke-linejoin="round"/>' % (band, outline_for(band)))
    buckle = '<rect x="244" y="104" width="24" height="22" rx="3" fill="none" stroke="#f0d060" stroke-width="5"/>'
    stars = fill(star(214, 70, 9, 4), "#f8e070") + fill(star(280, 40, 6, 3), "#f8e070")
    doc.add(draw_parts(doc, [brim, cone]) + bd + buckle + stars)


def crown(doc, colour, gem):
    pts = [(196, 96, "c"), (190, 40, "c"), (218, 66, "c"), (236, 28, "c"), (256, 58, "c"), (276, 28, "c"),
           (294, 66, "c"), (322, 40, "c"), (316, 96, "c"), (256, 104)]
    body = part(smooth(pts), colour, inner=stroke("M196 84 Q256 96 316 84", shade(colour, 0.25), 3))
    gems = (fill(circle(256, 82, 8), gem) + fill(circle(224, 86, 5), light(gem, 0.3)) + fill(circle(288, 86, 5), light(gem, 0.3)) +
            "".join(fill(circle(x, y, 5), "#ffffff") for x, y in ((190, 38), (236, 26), (276, 26), (322, 38))))
    doc.add(draw_parts(doc, [body]) + gems)


def cat_ears(doc, colour, inner_colour="#f4a0b0"):
    band = ('<path d="M134 196 Q130 70 256 64 Q382 70 378 196" fill="none" stroke="%s" stroke-width="16" '
            'stroke-linecap="round"/><path d="M134 196 Q130 70 256 64 Q382 70 378 196" fill="none" stroke="%s" '
            'stroke-width="9" stroke-linecap="round"/>' % (outline_for(colour), colour))
    ears = []
    for s in (1, -1):
        e = [(CX + 40 * s, 76), (CX + 92 * s, 14, "c"), (CX + 112 * s, 96)]
        ie = [(CX + 58 * s, 78), (CX + 90 * s, 34, "c"), (CX + 100 * s, 88)]
        ears.append(part(smooth(e), colour, inner=fill(smooth(ie), inner_colour)))
    doc.add(draw_parts(doc, ears) + band)


# --- hoods (front on the hat layer, lining behind the head) --------------------------------------------

HOOD_R = [(256, 34), (330, 42), (386, 80), (416, 150), (424, 230), (414, 300), (396, 346), (352, 362),
          (306, 350, "c"), (318, 328), (344, 296), (368, 252), (378, 196), (372, 140), (336, 92), (256, 74)]


def hood(doc, colour, ears=None, ear_inner="#f4b0b8"):
    parts = []
    if ears == "bear":
        for s in (1, -1):
            parts.append(part(circle(CX + 118 * s, 66, 34), colour, inner=fill(circle(CX + 118 * s, 68, 18), ear_inner)))
    elif ears == "cat":
        for s in (1, -1):
            parts.append(part(smooth([(CX + 70 * s, 56), (CX + 128 * s, 2, "c"), (CX + 140 * s, 100)]), colour,
                              inner=fill(smooth([(CX + 88 * s, 56), (CX + 124 * s, 22, "c"), (CX + 130 * s, 86)]), ear_inner)))
    elif ears == "fox":
        for s in (1, -1):
            parts.append(part(smooth([(CX + 56 * s, 62), (CX + 138 * s, 4, "c"), (CX + 150 * s, 112)]), colour,
                              inner=fill(smooth([(CX + 80 * s, 60), (CX + 132 * s, 24, "c"), (CX + 138 * s, 96)]), ear_inner)))
    elif ears == "bunny":
        for s in (1, -1):
            parts.append(part(smooth([(CX + 40 * s, 60), (CX + 62 * s, -40), (CX + 96 * s, -60, "c"), (CX + 100 * s, 0),
                                      (CX + 90 * s, 64)]), colour,
                              inner=fill(smooth([(CX + 56 * s, 50), (CX + 72 * s, -22), (CX + 90 * s, -40, "c"),
                                                 (CX + 88 * s, 10), (CX + 80 * s, 52)]), ear_inner)))
    front = part(smooth(symmetric(HOOD_R)), colour,
                 inner=fold("M300 60 Q392 120 396 300", colour) + fold("M212 60 Q120 120 116 300", colour),
                 shift=(-10, -6))
    strings = stroke("M300 350 Q296 390 304 420", "#ffffff", 4) + stroke("M212 350 Q216 390 208 420", "#ffffff", 4)
    doc.add(draw_parts(doc, parts + [front]) + strings)


def hood_lining(doc, colour):
    outer = HOOD_R[:9]
    pts = symmetric(outer[:-1] + [(256, 356)])
    doc.add(draw_parts(doc, [Part(smooth(pts), shade(colour, 0.45), None, line=outline_for(colour))]))


# --- neckwear ------------------------------------------------------------------------------------------

def ribbon_bow(doc, colour):
    doc.add(bow(256, 340, colour, 1.0))


def necktie(doc, colour, stripe):
    knot = part(smooth([(244, 332, "c"), (268, 332, "c"), (263, 352, "c"), (249, 352, "c")]), colour)
    blade = part(smooth([(249, 350, "c"), (263, 350, "c"), (272, 450), (256, 476, "c"), (240, 450)]), colour,
                 inner=stripes(stripe, 360, 480, 22, 6).replace("<rect", '<rect transform="rotate(-25 256 420)"'))
    doc.add(draw_parts(doc, [blade, knot]))


def pearls(doc, colour):
    out = ""
    for t in frange(0, 1.0001, 1 / 16.0):
        a = math.pi * t
        x = 256 - 34 * math.cos(a)
        y = 330 + 40 * math.sin(a)
        out += ('<circle cx="%.1f" cy="%.1f" r="5.5" fill="%s" stroke="%s" stroke-width="2"/>' % (x, y, colour, outline_for(colour)) +
                '<circle cx="%.1f" cy="%.1f" r="2" fill="#ffffff"/>' % (x - 1.5, y - 1.5))
    out += '<path d="%s" fill="#f0a0c0" stroke="#8a3a5a" stroke-width="3"/>' % heart(256, 384, 10)
    doc.add(out)


def scarf(doc, colour, pattern_colour):
    pat = stripes(pattern_colour, 300, 520, 24, 7)
    wrap = part(smooth([(222, 312), (256, 320), (290, 312), (306, 334), (296, 360), (256, 368), (216, 360), (206, 334)]),
                colour, inner=pat)
    tail = part(smooth([(276, 344), (302, 348), (312, 460), (306, 480, "c"), (280, 480, "c"), (274, 400)]), colour,
                inner=pat + "".join(stroke("M%d 480 v12" % x, colour, 4) for x in (284, 292, 300)))
    doc.add(draw_parts(doc, [tail, wrap]))


def choker(doc, colour, charm):
    band = ('<path d="M232 300 Q256 312 280 300" fill="none" stroke="%s" stroke-width="12" stroke-linecap="round"/>'
            '<path d="M232 300 Q256 312 280 300" fill="none" stroke="%s" stroke-width="6" stroke-linecap="round"/>'
            % (outline_for(colour), colour))
    doc.add(band + '<path d="%s" fill="%s" stroke="%s" stroke-width="3"/>' % (heart(256, 318, 9), charm, outline_for(charm)))


def bow_tie(doc, colour):
    d = "M256 338 L226 322 L228 356 Z M256 338 L286 322 L284 356 Z"
    doc.add('<path d="%s" fill="%s" stroke="%s" stroke-width="4" stroke-linejoin="round"/>' % (d, colour, outline_for(colour)) +
            '<rect x="248" y="330" width="16" height="16" rx="4" fill="%s" stroke="%s" stroke-width="4"/>'
            % (shade(colour, 0.2), outline_for(colour)))


# --- front accessories ---------------------------------------------------------------------------------------

def glasses(doc, colour, round_=True):
    out = ""
    for s in (1, -1):
        cx = CX + 45 * s
        if round_:
            out += ('<circle cx="%.1f" cy="210" r="31" fill="#ffffff" fill-opacity="0.18" stroke="%s" stroke-width="9"/>'
                    '<circle cx="%.1f" cy="210" r="31" fill="none" stroke="%s" stroke-width="4.5"/>'
                    % (cx, outline_for(colour), cx, colour))
        else:
            out += ('<rect x="%.1f" y="186" width="66" height="46" rx="12" fill="#ffffff" fill-opacity="0.18" '
                    'stroke="%s" stroke-width="9"/><rect x="%.1f" y="186" width="66" height="46" rx="12" fill="none" '
                    'stroke="%s" stroke-width="4.5"/>' % (cx - 33, outline_for(colour), cx - 33, colour))
        out += stroke("M%.1f 200 q8 -8 16 -4" % (cx - 18), "#ffffff", 3, 0.8)
    out += stroke("M242 206 Q256 196 270 206", outline_for(colour), 9) + stroke("M242 206 Q256 196 270 206", colour, 4.5)
    doc.add(out)


def heart_glasses(doc, colour):
    out = ""
    for s in (1, -1):
        cx = CX + 46 * s
        out += '<path d="%s" fill="%s" fill-opacity="0.85" stroke="%s" stroke-width="5"/>' % (
            heart(cx, 208, 30), colour, outline_for(colour))
        out += stroke("M%.1f 196 q6 -6 14 -2" % (cx - 18), "#ffffff", 4, 0.8)
    out += stroke("M244 200 Q256 192 268 200", outline_for(colour), 7)
    doc.add(out)


def star_clips(doc, colour):
    out = ""
    for (x, y, r) in ((178, 132, 17), (206, 110, 13)):
        out += '<path d="%s" fill="%s" stroke="%s" stroke-width="4" stroke-linejoin="round"/>' % (
            star(x, y, r, r * 0.45), colour, outline_for(colour))
        out += fill(circle(x - r * 0.2, y - r * 0.25, r * 0.15), "#ffffff", 0.8)
    doc.add(out)


def headphones(doc, colour, pad):
    band = ('<path d="M132 200 Q124 40 256 36 Q388 40 380 200" fill="none" stroke="%s" stroke-width="20" '
            'stroke-linecap="round"/><path d="M132 200 Q124 40 256 36 Q388 40 380 200" fill="none" stroke="%s" '
            'stroke-width="12" stroke-linecap="round"/>' % (outline_for(colour), colour))
    cups = []
    for s in (1, -1):
        cups.append(part(smooth([(CX + 112 * s, 168), (CX + 140 * s, 176), (CX + 148 * s, 214), (CX + 138 * s, 252),
                                 (CX + 112 * s, 258), (CX + 104 * s, 214)]), colour,
                         inner=fill(ellipse(CX + 126 * s, 214, 10, 30), pad)))
    doc.add(band + draw_parts(doc, cups))


def crossbody_bag(doc, colour, strap=None):
    strap = strap or shade(colour, 0.2)
    out = stroke("M198 336 L330 560", outline_for(strap), 12) + stroke("M198 336 L330 560", strap, 6)
    bag = part(smooth([(300, 548, "c"), (370, 548, "c"), (374, 610, "c"), (296, 610, "c")]), colour,
               inner=fill("M296 548 H374 V572 Q335 586 296 572 Z", shade(colour, 0.12)))
    doc.add(out + draw_parts(doc, [bag]) + button(335, 578, "#e8d070", 5))


# --- back accessories ---------------------------------------------------------------------------------------

def angel_wings(doc, colour="#ffffff"):
    """Feathered wings: a rounded top edge sweeping up and out, a fringe of long feathers underneath."""
    shade_c = mix(colour, "#b8c4ec", 0.55)
    line = outline_for("#b0b8e0")
    parts = []
    for s in (1, -1):
        def p(x, y, c=None):
            return (CX + x * s, y, "c") if c else (CX + x * s, y)
        # feather tips along the lower edge, from the wing tip back towards the body
        pts = [p(40, 380), p(90, 316), p(160, 262), p(222, 240), p(236, 262, 1), p(222, 300), p(232, 318, 1),
               p(212, 346), p(220, 366, 1), p(196, 390), p(200, 412, 1), p(172, 428), p(172, 452, 1), p(144, 458),
               p(138, 480, 1), p(112, 474), p(96, 490, 1), p(80, 462)]
        rows = "".join(fold("M%.1f %.1f Q%.1f %.1f %.1f %.1f" % (CX + (60 + 10 * k) * s, 392 + 16 * k, CX + (130 + 6 * k) * s,
                                                                   340 + 22 * k, CX + (210 - 14 * k) * s, 300 + 30 * k),
                                 shade_c, 3) for k in range(4))
        parts.append(Part(smooth(pts), colour, shade_c, (-12 * s, -10), inner=rows, line=line))
    doc.add(draw_parts(doc, parts))


def fairy_wings(doc, colour):
    parts = []
    for s in (1, -1):
        up = [(CX + 30 * s, 400), (CX + 80 * s, 300), (CX + 170 * s, 250), (CX + 210 * s, 290), (CX + 180 * s, 380),
              (CX + 60 * s, 420)]
        low = [(CX + 40 * s, 420), (CX + 150 * s, 440), (CX + 170 * s, 520), (CX + 120 * s, 560), (CX + 50 * s, 470)]
        for pts in (low, up):
            p = Part(smooth(pts), colour, None, inner=fill(smooth(scale_about(pts, 0.6, 0.6, CX + 110 * s, 400)),
                                                           "#ffffff", 0.35), line=outline_for(colour), opacity=0.8)
            parts.append(p)
    doc.add(draw_parts(doc, parts))


def bat_wings(doc, colour):
    parts = []
    for s in (1, -1):
        pts = [(CX + 40 * s, 380), (CX + 100 * s, 300), (CX + 200 * s, 270, "c"), (CX + 240 * s, 320, "c"),
               (CX + 210 * s, 350), (CX + 200 * s, 400, "c"), (CX + 170 * s, 400), (CX + 150 * s, 440, "c"),
               (CX + 120 * s, 430), (CX + 90 * s, 470, "c"), (CX + 60 * s, 440)]
        bones = stroke("M%.1f 330 L%.1f 350 M%.1f 330 L%.1f 400 M%.1f 330 L%.1f 440" % (
            CX + 110 * s, CX + 210 * s, CX + 110 * s, CX + 170 * s, CX + 110 * s, CX + 120 * s), shade(colour, 0.4), 3)
        parts.append(part(smooth(pts), colour, inner=bones, shift=(-10 * s, -4)))
    doc.add(draw_parts(doc, parts))


def backpack(doc, colour):
    bag = part(smooth([(178, 340, "c"), (334, 340, "c"), (348, 560, "c"), (164, 560, "c")]), colour)
    flap = part(smooth([(178, 336), (256, 318), (334, 336), (330, 372), (182, 372)]), shade(colour, 0.1))
    doc.add(draw_parts(doc, [bag, flap]))


def backpack_straps(doc, colour):
    out = ""
    for s in (1, -1):
        d = "M%.1f 336 Q%.1f 380 %.1f 420" % (CX + 48 * s, CX + 62 * s, CX + 66 * s)
        out += stroke(d, outline_for(colour), 16) + stroke(d, shade(colour, 0.1), 10)
    doc.add(out)


def cape(doc, colour, lining):
    pts = [(256, 330), (300, 332), (352, 350), (380, 420), (400, 560), (420, 700), (412, 760, "c"), (256, 780),
           (100, 760, "c"), (92, 700), (112, 560), (132, 420), (160, 350), (212, 332)]
    doc.add(draw_parts(doc, [part(smooth(pts), lining, inner=fold("M330 420 Q360 600 370 760", lining) +
                                  fold("M182 420 Q152 600 142 760", lining))]))


def cape_clasp(doc, colour):
    out = ""
    for s in (1, -1):
        out += ('<path d="M%.1f 326 Q%.1f 338 %.1f 350" fill="none" stroke="%s" stroke-width="14" stroke-linecap="round"/>'
                '<path d="M%.1f 326 Q%.1f 338 %.1f 350" fill="none" stroke="%s" stroke-width="8" stroke-linecap="round"/>'
                % (CX + 60 * s, CX + 40 * s, CX + 14 * s, outline_for(colour), CX + 60 * s, CX + 40 * s, CX + 14 * s, colour))
    out += '<circle cx="256" cy="352" r="10" fill="#f0d060" stroke="#8a6a20" stroke-width="3"/>'
    doc.add(out)


def tail(doc, colour, tip=None):
    pts = [(300, 600), (360, 590), (420, 540), (446, 470), (440, 420), (424, 410, "c"), (420, 450), (404, 510),
           (360, 560), (300, 576)]
    inner = fill(smooth([(446, 470), (440, 420), (424, 410, "c"), (420, 450), (432, 470)]), tip) if tip else ""
    doc.add(draw_parts(doc, [part(smooth(pts), colour, inner=inner)]))


# --- more legwear ----------------------------------------------------------------------------------------------

def thigh_highs(doc, colour, band):
    socks(doc, colour, 700, "", None, False)
    for s in (1, -1):
        o, i = leg_x(706, 1, 2.6)
        if s < 0:
            o, i = 2 * CX - o, 2 * CX - i
        doc.add(stroke("M%.1f 708 L%.1f 708" % (o, i), outline_for(band), 11) + stroke("M%.1f 708 L%.1f 708" % (o, i), band, 6))


def striped_tights(doc, colour, stripe):
    tights(doc, colour, stripes(stripe, 500, 1010, 30, 14))


def fishnet_tights(doc, colour):
    net = "".join(stroke("M%d 480 L%d 1010" % (x, x + 260), colour, 1.6) + stroke("M%d 480 L%d 1010" % (x + 260, x), colour, 1.6)
                  for x in range(-20, 520, 16))
    tights(doc, "#e8d8d0", net)


# --- more shoes --------------------------------------------------------------------------------------------------

def loafers(doc, colour, accent):
    parts = []
    for s, pts in zip((1, -1), both(shoe_right(962, 5))):
        cx = 292 if s > 0 else 220
        inner = '<rect x="150" y="1000" width="212" height="16" fill="%s"/>' % shade(colour, 0.4)
        over = stroke("M%.1f 972 h%.1f" % (cx - 12, 24), accent, 5) + fill(circle(cx, 972, 3.5), "#e8d070")
        parts.append(part(smooth(pts), colour, inner=inner, over=over))
    doc.add(draw_parts(doc, parts))


def heels(doc, colour):
    out = ""
    for s in (1, -1):
        heel = [(CX + 56 * s, 994), (CX + 64 * s, 994), (CX + 62 * s, 1018), (CX + 56 * s, 1018)]
        out += draw_parts(doc, [part(poly(heel), shade(colour, 0.3))])
    parts = []
    for s, pts in zip((1, -1), both(shoe_right(972, 4))):
        parts.append(part(smooth(pts), colour, inner=fill(ellipse(300 if s > 0 else 212, 988, 7, 3.5), "#ffffff", 0.6)))
    doc.add(out + draw_parts(doc, parts))


def high_tops(doc, colour, toe="#ffffff"):
    parts = []
    for s, pts in zip((1, -1), both(shoe_right(900, 7))):
        cx = 292 if s > 0 else 220
        inner = ('<rect x="150" y="996" width="212" height="22" fill="#ffffff"/>' + stroke("M140 996 H372", "#8a8a90", 2.5) +
                 fill(ellipse(cx + 2 * s, 1000, 22, 11), toe) + fill(star(cx - 10 * s, 952, 9, 4), "#ffffff"))
        over = "".join(stroke("M%.1f %.1f h%.1f" % (cx - 9, y, 18), "#ffffff", 3.5) for y in (918, 932, 946, 960))
        parts.append(part(smooth(pts), colour, inner=inner, over=over))
    doc.add(draw_parts(doc, parts))


def bunny_slippers(doc, colour, inner_colour="#f4b0c8"):
    parts = []
    for s, pts in zip((1, -1), both(shoe_right(940, 10))):
        cx = 294 if s > 0 else 218
        ears = ""
        for dx in (-10, 10):
            e = ellipse(cx + dx, 934, 7, 22)
            ears += ('<path d="%s" fill="%s" stroke="%s" stroke-width="3.5"/>' % (e, colour, outline_for(colour)) +
                     fill(ellipse(cx + dx, 936, 3, 14), inner_colour))
        face = fill(circle(cx - 8, 972, 2.6), "#3a2a2a") + fill(circle(cx + 8, 972, 2.6), "#3a2a2a") + \
            fill(ellipse(cx, 980, 4, 3), inner_colour)
        parts.append(part(smooth(pts), colour, inner=face, over=""))
        doc.add(ears)
    doc.add(draw_parts(doc, parts))


def ballet_flats(doc, colour):
    parts = []
    for s, pts in zip((1, -1), both(shoe_right(976, 4))):
        cx = 292 if s > 0 else 220
        parts.append(part(smooth(pts), colour, over=bow(cx, 984, light(colour, 0.3), 0.35)))
    doc.add(draw_parts(doc, parts))


# --- more hats ---------------------------------------------------------------------------------------------------

def beanie(doc, colour, pom):
    body = part(smooth([(142, 146, "c"), (148, 82), (200, 40), (256, 30), (312, 40), (364, 82), (370, 146, "c"),
                        (256, 136)]), colour,
                inner="".join(fold("M%d 60 V140" % x, colour, 2.5, 0.6) for x in range(160, 360, 16)))
    band = part(smooth([(138, 120, "c"), (256, 110), (374, 120, "c"), (378, 156, "c"), (256, 148), (134, 156, "c")]),
                shade(colour, 0.1), inner="".join(fold("M%d 114 V156" % x, colour, 2.5) for x in range(140, 380, 10)))
    ball = part(circle(256, 28, 22), pom)
    doc.add(draw_parts(doc, [body, band, ball]))


def bucket_hat(doc, colour, band):
    brim = part(smooth([(120, 150, "c"), (160, 118), (256, 108), (352, 118), (392, 150, "c"), (256, 168)]), colour)
    crown = part(smooth([(160, 126, "c"), (170, 60), (256, 40), (342, 60), (352, 126, "c"), (256, 134)]), colour,
                 inner=seam("M170 90 Q256 110 342 90", colour))
    bd = stroke("M162 116 Q256 134 350 116", band, 8)
    doc.add(draw_parts(doc, [brim, crown]) + bd)


def top_hat(doc, colour, band):
    brim = part(ellipse(256, 110, 120, 20), colour, shift=(-10, -6))
    crown = part(smooth([(186, 108, "c"), (192, -10, "c"), (320, -10, "c"), (326, 108, "c"), (256, 116)]), colour)
    bd = ('<path d="M188 80 Q256 92 324 80 L325 102 Q256 114 187 102 Z" fill="%s" stroke="%s" stroke-width="4"/>'
          % (band, outline_for(band)))
    doc.add(draw_parts(doc, [brim, crown]) + bd + '<path d="%s" fill="%s"/>' % (heart(300, 92, 8), "#ffffff"))


def headband(doc, colour, deco=None):
    band = ('<path d="M134 196 Q130 70 256 64 Q382 70 378 196" fill="none" stroke="%s" stroke-width="18" '
            'stroke-linecap="round"/><path d="M134 196 Q130 70 256 64 Q382 70 378 196" fill="none" stroke="%s" '
            'stroke-width="11" stroke-linecap="round"/>' % (outline_for(colour), colour))
    doc.add(band + (bow(300, 72, deco, 1.1) if deco else ""))


def big_bow(doc, colour):
    doc.add(bow(300, 70, colour, 2.1))


def flower_crown(doc, colour, leaf="#6ab05a"):
    out = stroke("M132 120 Q256 72 380 120", outline_for(leaf), 10) + stroke("M132 120 Q256 72 380 120", leaf, 5)
    for i, x in enumerate(range(144, 380, 34)):
        y = 120 - 46 * math.sin(math.pi * (x - 132) / 248.0) + 4
        c = colour if i % 2 == 0 else "#ffffff"
        for k in range(5):
            a = math.radians(k * 72)
            out += '<circle cx="%.1f" cy="%.1f" r="8" fill="%s" stroke="%s" stroke-width="2.5"/>' % (
                x + 9 * math.cos(a), y + 9 * math.sin(a), c, outline_for(c))
        out += fill(circle(x, y, 5), "#f8d040")
    doc.add(out)


def tiara(doc, colour, gem):
    pts = [(180, 118, "c"), (200, 92), (226, 86, "c"), (240, 64, "c"), (256, 40, "c"), (272, 64, "c"), (286, 86, "c"),
           (312, 92), (332, 118, "c"), (256, 104)]
    body = part(smooth(pts), colour)
    doc.add(draw_parts(doc, [body]) + fill(heart(256, 78, 11), gem) + fill(circle(226, 96, 4.5), gem) +
            fill(circle(286, 96, 4.5), gem))


def bandana(doc, colour, dots_colour="#ffffff"):
    d = smooth([(138, 150, "c"), (146, 80), (204, 44), (256, 36), (308, 44), (366, 80), (374, 150, "c"), (256, 120)])
    knot = part(smooth([(368, 126), (404, 110), (414, 140, "c"), (388, 146), (410, 178, "c"), (380, 166), (364, 144)]),
                colour)
    doc.add(draw_parts(doc, [knot, part(d, colour, inner=dots(dots_colour, 140, 40, 380, 150, 26, 3.5))]))


# --- hood with a spiky crest ---------------------------------------------------------------------------------------

def hood_dino(doc, colour, spikes):
    out = []
    for x in (196, 256, 316):
        tip = 2 if x == 256 else 14
        out.append(part(smooth([(x - 30, 56, "c"), (x, tip, "c"), (x + 30, 56, "c")]), spikes))
    hood(doc, colour)
    doc.body.insert(0, draw_parts(doc, out))


# --- more neckwear -------------------------------------------------------------------------------------------------

def locket(doc, colour):
    chain = stroke("M226 312 Q256 376 286 312", colour, 2.5)
    doc.add(chain + '<path d="%s" fill="%s" stroke="%s" stroke-width="3"/>' % (heart(256, 366, 11), colour,
                                                                            outline_for(colour)))


def neckerchief(doc, colour, dots_colour):
    tri = part(smooth([(220, 318, "c"), (292, 318, "c"), (256, 380, "c")]), colour,
               inner=dots(dots_colour, 200, 310, 320, 400, 14, 2.5))
    knot = part(circle(256, 326, 9), shade(colour, 0.1))
    doc.add(draw_parts(doc, [tri, knot]))


def jabot(doc, colour, pin):
    layers = [part(smooth([(238, 330, "c"), (274, 330, "c"), (284, 380), (256, 392), (228, 380)]), colour,
                   inner=fold("M244 340 Q250 360 244 384 M268 340 Q262 360 268 384", colour, 2))]
    doc.add(draw_parts(doc, layers) + fill(circle(256, 336, 7), pin) + stroke(circle(256, 336, 7), outline_for(pin), 2.5))


def medal(doc, colour, ribbon):
    strap = stroke("M232 312 L250 376 M280 312 L262 376", outline_for(ribbon), 9) + \
        stroke("M232 312 L250 376 M280 312 L262 376", ribbon, 5)
    doc.add(strap + '<circle cx="256" cy="392" r="16" fill="%s" stroke="%s" stroke-width="3.5"/>' % (colour, outline_for(colour)) +
            fill(star(256, 392, 9, 4), light(colour, 0.5)))


# --- glasses -------------------------------------------------------------------------------------------------------

def square_glasses(doc, colour):
    glasses(doc, colour, False)


def sunglasses(doc, colour, lens="#2a2a3a"):
    out = ""
    for s in (1, -1):
        cx = CX + 46 * s
        d = smooth([(cx - 34, 190, "c"), (cx + 34, 190, "c"), (cx + 30, 226), (cx, 236), (cx - 30, 226)])
        out += '<path d="%s" fill="%s" fill-opacity="0.9" stroke="%s" stroke-width="6" stroke-linejoin="round"/>' % (
            d, lens, colour)
        out += stroke("M%.1f 200 l14 -4" % (cx - 20), "#ffffff", 4, 0.7)
    out += stroke("M240 200 Q256 192 272 200", colour, 6)
    doc.add(out)


def star_glasses(doc, colour):
    out = ""
    for s in (1, -1):
        cx = CX + 46 * s
        out += '<path d="%s" fill="%s" fill-opacity="0.55" stroke="%s" stroke-width="5" stroke-linejoin="round"/>' % (
            star(cx, 212, 38, 19), colour, outline_for(colour))
    out += stroke("M246 204 Q256 198 266 204", outline_for(colour), 6)
    doc.add(out)


def monocle(doc, colour):
    cx = CX - 45
    doc.add('<circle cx="%.1f" cy="210" r="28" fill="#ffffff" fill-opacity="0.2" stroke="%s" stroke-width="8"/>'
            '<circle cx="%.1f" cy="210" r="28" fill="none" stroke="%s" stroke-width="4"/>' % (cx, outline_for(colour), cx, colour) +
            stroke("M%.1f 236 Q%.1f 300 %.1f 340" % (cx + 10, cx + 20, cx + 6), colour, 2.5))


def goggles(doc, colour, lens="#8ad0f0"):
    strap = stroke("M140 214 H372", outline_for(colour), 16) + stroke("M140 214 H372", colour, 10)
    out = strap
    for s in (1, -1):
        cx = CX + 44 * s
        out += ('<ellipse cx="%.1f" cy="212" rx="34" ry="28" fill="%s" stroke="%s" stroke-width="10"/>'
                '<ellipse cx="%.1f" cy="212" rx="34" ry="28" fill="none" stroke="%s" stroke-width="5"/>'
                % (cx, lens, outline_for(colour), cx, colour)) + stroke("M%.1f 200 q8 -8 18 -6" % (cx - 20), "#ffffff", 4, 0.8)
    doc.add(out)


def eye_patch(doc, colour):
    doc.add(stroke("M140 170 L372 240", colour, 4) +
            '<path d="%s" fill="%s" stroke="%s" stroke-width="4"/>' % (ellipse(CX + 45, 212, 30, 26), colour,
                                                                      outline_for(colour)) +
            fill(star(CX + 45, 212, 9, 4), "#f0d060"))


# --- ears and horns (in the hair, under a hat) ------------------------------------------------------------------------

def _ear_pair(doc, colour, outer, inner_pts, inner_colour):
    parts = []
    for s in (1, -1):
        o = [(CX + (p[0] - CX) * s, p[1]) + tuple(p[2:]) for p in outer]
        i = [(CX + (p[0] - CX) * s, p[1]) + tuple(p[2:]) for p in inner_pts]
        parts.append(part(smooth(o), colour, inner=fill(smooth(i), inner_colour) if inner_pts else ""))
    doc.add(draw_parts(doc, parts))


def fox_ears(doc, colour, tip="#ffffff"):
    _ear_pair(doc, colour, [(300, 84), (346, -10, "c"), (384, 110)], [(318, 78), (344, 12, "c"), (368, 98)], tip)


def bunny_ears(doc, colour, inner="#f4b0c8"):
    # they lean outwards, so they stay long and still fit on the canvas above the crown
    _ear_pair(doc, colour, [(282, 82), (320, 30), (376, 4, "c"), (358, 52), (322, 96)],
              [(298, 76), (328, 36), (362, 16, "c"), (348, 52), (318, 84)], inner)


def bear_ears(doc, colour, inner="#f4d0a0"):
    parts = []
    for s in (1, -1):
        parts.append(part(circle(CX + 104 * s, 72, 32), colour, inner=fill(circle(CX + 104 * s, 76, 16), inner)))
    doc.add(draw_parts(doc, parts))


def dog_ears(doc, colour):
    parts = []
    for s in (1, -1):
        pts = [(CX + 90 * s, 70), (CX + 146 * s, 86), (CX + 164 * s, 170), (CX + 150 * s, 226, "c"), (CX + 124 * s, 180),
               (CX + 104 * s, 110)]
        parts.append(part(smooth(pts), colour))
    doc.add(draw_parts(doc, parts))


def mouse_ears(doc, colour, inner="#f4b0c8"):
    parts = []
    for s in (1, -1):
        parts.append(part(circle(CX + 116 * s, 56, 48), colour, inner=fill(circle(CX + 116 * s, 60, 28), inner)))
    doc.add(draw_parts(doc, parts))


def devil_horns(doc, colour):
    _ear_pair(doc, colour, [(290, 76), (300, 40), (318, 8, "c"), (320, 46), (316, 80)], [], colour)


def unicorn_horn(doc, colour):
    d = smooth([(240, 84, "c"), (256, 6, "c"), (272, 84, "c"), (256, 92)])
    rings = "".join(stroke("M%.1f %.1f L%.1f %.1f" % (243 + k * 3, 72 - k * 18, 269 - k * 3, 62 - k * 18), shade(colour, 0.3), 2.5)
                    for k in range(3))
    doc.add(draw_parts(doc, [part(d, colour, inner=rings)]))


def antlers(doc, colour):
    out = ""
    for s in (1, -1):
        d = "M%.1f 84 Q%.1f 44 %.1f 10 M%.1f 54 Q%.1f 40 %.1f 30 M%.1f 30 Q%.1f 18 %.1f 8" % (
            CX + 86 * s, CX + 96 * s, CX + 120 * s, CX + 98 * s, CX + 120 * s, CX + 142 * s, CX + 108 * s,
            CX + 90 * s, CX + 84 * s)
        out += stroke(d, outline_for(colour), 16) + stroke(d, colour, 9)
    doc.add(out)


def dragon_horns(doc, colour):
    _ear_pair(doc, colour, [(310, 80), (340, 40), (386, 10, "c"), (356, 56), (336, 92)], [], colour)


# --- tails (behind the body) -------------------------------------------------------------------------------------------

def fox_tail(doc, colour, tip="#ffffff"):
    pts = [(300, 590), (368, 586), (430, 540), (466, 470), (470, 400), (450, 360, "c"), (424, 420), (396, 500),
           (340, 560), (300, 570)]
    inner = fill(smooth([(470, 400), (450, 360, "c"), (430, 410), (468, 430)]), tip)
    doc.add(draw_parts(doc, [part(smooth(pts), colour, inner=inner)]))


def bunny_tail(doc, colour):
    doc.add(draw_parts(doc, [part(smooth(_puff(330, 600, 26)), colour)]))


def _puff(cx, cy, r):
    return [(cx + r * math.cos(math.radians(a)) * (1.08 if i % 2 else 1), cy + r * math.sin(math.radians(a)) *
             (1.08 if i % 2 else 1)) for i, a in enumerate(range(0, 360, 30))]


def devil_tail(doc, colour):
    d = "M300 590 Q380 600 400 540 Q420 470 450 440"
    tip = smooth([(440, 428), (476, 412, "c"), (466, 452, "c"), (446, 448)])
    doc.add(stroke(d, outline_for(colour), 14) + stroke(d, colour, 7) + draw_parts(doc, [part(tip, colour)]))


def dragon_tail(doc, colour, belly):
    pts = [(290, 600), (360, 620), (430, 640), (480, 620, "c"), (440, 600), (380, 574), (300, 560)]
    spikes = "".join('<path d="M%.1f %.1f l10 -18 l10 16 z" fill="%s" stroke="%s" stroke-width="3"/>' % (
        x, 566 + (x - 300) * 0.2, belly, outline_for(belly)) for x in (320, 360, 400))
    doc.add(spikes + draw_parts(doc, [part(smooth(pts), colour)]))


def mouse_tail(doc, colour):
    d = "M300 590 Q380 610 400 560 Q420 500 460 520 Q480 540 470 570"
    doc.add(stroke(d, outline_for(colour), 9) + stroke(d, colour, 4.5))


# --- bags (over the figure, straps behind where they go round the back) --------------------------------------------------

def tote(doc, colour, accent):
    handle = stroke("M350 420 Q368 360 388 420", outline_for(colour), 9) + stroke("M350 420 Q368 360 388 420", colour, 4.5)
    bag = part(smooth([(338, 420, "c"), (400, 420, "c"), (412, 520, "c"), (326, 520, "c")]), colour,
               inner=fill(heart(368, 470, 16), accent))
    doc.add(handle + draw_parts(doc, [bag]))


def handbag(doc, colour, clasp="#e8d070"):
    handle = stroke("M388 620 Q410 570 432 620", outline_for(colour), 8) + stroke("M388 620 Q410 570 432 620", colour, 4)
    bag = part(smooth([(380, 620, "c"), (440, 620, "c"), (450, 680, "c"), (370, 680, "c")]), colour,
               inner=fill("M370 620 H450 V640 Q410 650 370 640 Z", shade(colour, 0.12)))
    doc.add(handle + draw_parts(doc, [bag]) + button(410, 644, clasp, 5))


def pochette(doc, colour):
    out = stroke("M300 336 L300 520", outline_for(colour), 6) + stroke("M300 336 L300 520", "#e8d070", 2.5)
    bag = part(smooth([(278, 510, "c"), (322, 510, "c"), (324, 550, "c"), (276, 550, "c")]), colour,
               inner=fill(star(300, 530, 8, 3.5), "#ffffff"))
    doc.add(out + draw_parts(doc, [bag]))


def waist_bag(doc, colour, strap):
    belt = stroke("M%.1f 540 Q256 556 %.1f 540" % (2 * CX - side_x(540, 8), side_x(540, 8)), outline_for(strap), 12) + \
        stroke("M%.1f 540 Q256 556 %.1f 540" % (2 * CX - side_x(540, 8), side_x(540, 8)), strap, 7)
    bag = part(smooth([(216, 530), (296, 530), (306, 560, "c"), (256, 580), (206, 560, "c")]), colour,
               inner=stroke("M218 548 Q256 556 294 548", "#c0c0c8", 3))
    doc.add(belt + draw_parts(doc, [bag]))


def satchel(doc, colour):
    out = stroke("M300 336 L200 540", outline_for(colour), 12) + stroke("M300 336 L200 540", shade(colour, 0.15), 6)
    bag = part(smooth([(150, 526, "c"), (236, 526, "c"), (240, 600, "c"), (146, 600, "c")]), colour)
    flap = part(smooth([(148, 524, "c"), (238, 524, "c"), (232, 562), (194, 572), (154, 562)]), shade(colour, 0.1))
    doc.add(out + draw_parts(doc, [bag, flap]) + button(194, 566, "#e8d070", 5))


def heart_bag(doc, colour):
    out = stroke("M212 336 L320 560", outline_for(colour), 8) + stroke("M212 336 L320 560", "#ffffff", 4)
    doc.add(out + draw_parts(doc, [part(heart(330, 578, 30), colour, inner=fill(circle(318, 566, 5), "#ffffff", 0.7))]))


def bag_strap_back(doc, colour):
    """The part of a strap that goes round behind the shoulder."""
    doc.add(stroke("M300 336 Q326 326 346 350", outline_for(colour), 8))


# --- things held in the right hand -------------------------------------------------------------------------------------

HAND = (412, 668)  # where the right hand closes round a handle


def wand_star(doc, colour, stick="#f4f0e8"):
    x, y = HAND
    d = "M%.1f %.1f L%.1f %.1f" % (x - 6, y + 30, x + 16, y - 90)
    doc.add(stroke(d, outline_for(stick), 10) + stroke(d, stick, 5) +
            '<path d="%s" fill="%s" stroke="%s" stroke-width="4" stroke-linejoin="round"/>' % (
                star(x + 18, y - 110, 28, 12), colour, outline_for(colour)) + fill(circle(x + 12, y - 116, 4), "#ffffff"))


UMBRELLA_TOP = (352, 74)  # where the shaft meets the canopy: held up over the head, the canopy clear of the face


def umbrella(doc, colour):
    x, y = HAND
    tx, ty = UMBRELLA_TOP
    shaft = "M%.1f %.1f L%.1f %.1f" % (x, y + 24, tx, ty)
    hook = "M%.1f %.1f Q%.1f %.1f %.1f %.1f" % (x, y + 24, x - 2, y + 46, x - 20, y + 38)
    cx, cy = tx, ty - 4
    can = smooth([(cx - 128, cy, "c"), (cx - 100, cy - 50), (cx, cy - 72), (cx + 100, cy - 50), (cx + 128, cy, "c"),
                  (cx + 86, cy - 10), (cx + 43, cy + 2), (cx, cy - 10), (cx - 43, cy + 2), (cx - 86, cy - 10)])
    ribs = stroke("M%.1f %.1f Q%.1f %.1f %.1f %.1f M%.1f %.1f Q%.1f %.1f %.1f %.1f" % (
        cx, cy - 72, cx - 50, cy - 50, cx - 43, cy + 2, cx, cy - 72, cx + 50, cy - 50, cx + 43, cy + 2), shade(colour, 0.3), 3)
    doc.add(stroke(shaft, outline_for("#8a6a4a"), 9) + stroke(shaft, "#8a6a4a", 4.5) +
            stroke(hook, outline_for("#8a6a4a"), 9) + stroke(hook, "#8a6a4a", 4.5) +
            draw_parts(doc, [part(can, colour, inner=ribs)]))


def held_flower(doc, colour):
    x, y = HAND
    stem = "M%.1f %.1f Q%.1f %.1f %.1f %.1f" % (x, y + 30, x + 10, y - 40, x + 4, y - 90)
    leaf = smooth([(x + 6, y - 30), (x + 34, y - 50, "c"), (x + 8, y - 18)])
    out = stroke(stem, outline_for("#5a9a4a"), 9) + stroke(stem, "#6ab05a", 4.5) + draw_parts(doc, [part(leaf, "#6ab05a")])
    for k in range(6):
        a = math.radians(k * 60)
        out += '<ellipse cx="%.1f" cy="%.1f" rx="13" ry="10" transform="rotate(%d %.1f %.1f)" fill="%s" stroke="%s" ' \
               'stroke-width="3"/>' % (x + 4 + 15 * math.cos(a), y - 100 + 15 * math.sin(a), k * 60, x + 4 + 15 * math.cos(a),
                                       y - 100 + 15 * math.sin(a), colour, outline_for(colour))
    doc.add(out + fill(circle(x + 4, y - 100, 9), "#f8d040"))


def held_balloon(doc, colour):
    x, y = HAND
    string = "M%.1f %.1f Q%.1f %.1f %.1f %.1f" % (x, y + 10, x + 30, y - 120, x + 10, y - 250)
    body = ellipse(x + 12, y - 300, 46, 56)
    doc.add(stroke(string, "#8a8a90", 2.5) + draw_parts(doc, [part(body, colour, inner=fill(ellipse(x - 6, y - 324, 10, 16),
                                                                                                "#ffffff", 0.6))]) +
            '<path d="M%.1f %.1f l-8 12 h16 z" fill="%s" stroke="%s" stroke-width="3"/>' % (x + 12, y - 246, colour,
                                                                                         outline_for(colour)))


def phone(doc, colour):
    x, y = HAND
    doc.add('<rect x="%.1f" y="%.1f" width="40" height="72" rx="9" fill="%s" stroke="%s" stroke-width="4.5"/>'
            '<rect x="%.1f" y="%.1f" width="30" height="54" rx="4" fill="#bfe0f8"/>' % (x - 20, y - 50, colour,
                                                                                     outline_for(colour), x - 15, y - 44) +
            fill(heart(x, y - 18, 7), "#f06a8a"))


def ice_cream_cone(doc, scoop):
    x, y = HAND
    cone = smooth([(x - 24, y - 40, "c"), (x + 24, y - 40, "c"), (x, y + 30, "c")])
    waffle = stroke("M%.1f %.1f L%.1f %.1f M%.1f %.1f L%.1f %.1f" % (x - 14, y - 36, x + 8, y + 6, x + 14, y - 36, x - 8, y + 6),
                    "#b07a40", 2.5)
    doc.add(draw_parts(doc, [part(cone, "#e8b070", inner=waffle), part(circle(x, y - 56, 28), scoop,
                                                                       inner=fill(circle(x - 10, y - 66, 6), "#ffffff", 0.6))]) +
            fill(circle(x + 2, y - 86, 7), "#e83a4a"))


def book(doc, colour):
    x, y = HAND
    doc.add(draw_parts(doc, [part(smooth([(x - 36, y - 60, "c"), (x + 30, y - 60, "c"), (x + 30, y + 30, "c"),
                                          (x - 36, y + 30, "c")]), colour,
                                  inner=fill(star(x - 3, y - 20, 14, 6), "#f8e070"))]) +
            stroke("M%.1f %.1f V%.1f" % (x - 26, y - 58, y + 28), shade(colour, 0.4), 3))


def lollipop(doc, colour):
    x, y = HAND
    stick = "M%.1f %.1f L%.1f %.1f" % (x, y + 24, x + 6, y - 80)
    swirl = "".join(stroke("M%.1f %.1f A%d %d 0 1 1 %.1f %.1f" % (x + 6 - r, y - 110, r, r, x + 6 + r, y - 110), "#ffffff", 4)
                    for r in (10, 22))
    doc.add(stroke(stick, outline_for("#ffffff"), 9) + stroke(stick, "#ffffff", 5) +
            draw_parts(doc, [part(circle(x + 6, y - 110, 34), colour, inner=swirl)]))


def microphone(doc, colour):
    x, y = HAND
    body = smooth([(x - 10, y - 40, "c"), (x + 10, y - 40, "c"), (x + 6, y + 36), (x - 6, y + 36)])
    head = circle(x, y - 58, 22)
    mesh = "".join(stroke("M%.1f %.1f H%.1f" % (x - 22, y - 58 + dy, x + 22), "#6a6a72", 2) for dy in (-10, 0, 10))
    doc.add(draw_parts(doc, [part(body, colour), part(head, "#c8c8d0", inner=mesh)]))


def sword(doc, colour):
    x, y = HAND
    blade = smooth([(x - 9, y - 30, "c"), (x + 9, y - 30, "c"), (x + 9, y - 220), (x, y - 250, "c"), (x - 9, y - 220)])
    guard = smooth([(x - 34, y - 34, "c"), (x + 34, y - 34, "c"), (x + 34, y - 20, "c"), (x - 34, y - 20, "c")])
    grip = "M%.1f %.1f V%.1f" % (x, y - 20, y + 30)
    doc.add(stroke(grip, outline_for(colour), 14) + stroke(grip, colour, 8) +
            draw_parts(doc, [part(blade, "#e0e4f0", inner=stroke("M%.1f %.1f V%.1f" % (x, y - 40, y - 230), "#ffffff", 3)),
                             part(guard, colour)]) + fill(circle(x, y - 27, 5), "#e03a5a"))


def parasol(doc, colour, lace="#ffffff"):
    """The parasol's shaft, in the hand, leaning back over the shoulder; the canopy is parasol_canopy."""
    x, y = HAND
    shaft = "M%.1f %.1f L%.1f %.1f" % (x, y + 24, x + 10, y - 330)
    doc.add(stroke(shaft, outline_for("#8a6a4a"), 8) + stroke(shaft, "#f4f0e8", 4))


def parasol_canopy(doc, colour, lace="#ffffff"):
    x, y = HAND[0] + 10, HAND[1] - 330
    can = smooth([(x - 92, y + 26, "c"), (x - 70, y - 40), (x, y - 70), (x + 70, y - 40), (x + 92, y + 26, "c"),
                  (x + 62, y + 14), (x + 30, y + 28), (x, y + 14), (x - 30, y + 28), (x - 62, y + 14)])
    doc.add(draw_parts(doc, [part(can, colour, inner=dots(lace, x - 100, y - 80, x + 100, y + 30, 22, 3))]))


# --- more clips and back pieces --------------------------------------------------------------------------------------

def hairpins(doc, colour):
    out = ""
    for (x, y, a) in ((318, 120, 30), (330, 140, 40)):
        out += '<g transform="rotate(%d %d %d)">%s</g>' % (a, x, y, stroke("M%d %d h40" % (x - 20, y), outline_for(colour), 8) +
                                                            stroke("M%d %d h40" % (x - 20, y), colour, 4))
    doc.add(out)


def flower_clip(doc, colour):
    x, y = 330, 120
    out = ""
    for k in range(5):
        a = math.radians(k * 72 - 90)
        out += '<circle cx="%.1f" cy="%.1f" r="12" fill="%s" stroke="%s" stroke-width="3.5"/>' % (
            x + 13 * math.cos(a), y + 13 * math.sin(a), colour, outline_for(colour))
    doc.add(out + fill(circle(x, y, 8), "#f8d040") + stroke(circle(x, y, 8), outline_for("#f8d040"), 2))


def ribbon_clip(doc, colour):
    doc.add(bow(182, 120, colour, 1.0))


def butterfly_wings(doc, colour, spots):
    parts = []
    for s in (1, -1):
        up = [(CX + 30 * s, 400), (CX + 70 * s, 290), (CX + 190 * s, 230), (CX + 230 * s, 300), (CX + 170 * s, 400)]
        low = [(CX + 40 * s, 420), (CX + 160 * s, 430), (CX + 180 * s, 520), (CX + 100 * s, 540), (CX + 50 * s, 470)]
        for pts in (low, up):
            cx = sum(p[0] for p in pts) / len(pts)
            cy = sum(p[1] for p in pts) / len(pts)
            parts.append(part(smooth(pts), colour, inner=fill(circle(cx + 10 * s, cy - 6, 20), spots) +
                              fill(circle(cx + 10 * s, cy - 6, 9), "#ffffff", 0.8), shift=(-10 * s, -4)))
    doc.add(draw_parts(doc, parts))


def halo(doc, colour):
    doc.add('<ellipse cx="256" cy="40" rx="84" ry="22" fill="none" stroke="%s" stroke-width="16"/>'
            '<ellipse cx="256" cy="40" rx="84" ry="22" fill="none" stroke="%s" stroke-width="9"/>'
            '<ellipse cx="236" cy="30" rx="30" ry="5" fill="none" stroke="#ffffff" stroke-width="3" stroke-opacity="0.8"/>'
            % (outline_for(colour), colour))


def devil_wings(doc, colour):
    parts = []
    for s in (1, -1):
        pts = [(CX + 50 * s, 390), (CX + 90 * s, 330), (CX + 150 * s, 300, "c"), (CX + 146 * s, 350), (CX + 130 * s, 370, "c"),
               (CX + 118 * s, 392), (CX + 96 * s, 400, "c"), (CX + 76 * s, 420)]
        parts.append(part(smooth(pts), colour, shift=(-8 * s, -4)))
    doc.add(draw_parts(doc, parts))
