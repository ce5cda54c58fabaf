"""Legwear, shoes, hats, hoods, neckwear and the front and back accessories, fitted to figure.py."""

import math

from svg import *
from figure import CX, side_x, leg_x, FOOT_R, arm_outer_x
from clothes import part, stripes, dots, fold, bow, button, frange, leg_right, sym, WAIST, trousers_right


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
