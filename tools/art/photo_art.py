"""The photo screen's art: backgrounds, props and speech bubbles, in the figures' style (flat shapes with
soft two-tone shading lit from the upper left and the shared dark outline).

Every function draws into a Doc whose canvas is the piece's own size (y down). Skin-tinted props draw
their skin in the configured base skin colour into one doc and its outline into another, like the body."""

import math

from svg import *
from figure import SKIN, SKIN_SHADE, SKIN_DEEP
from clothes import part, dots, stripes, vstripes, plaid, bow, frange


def draw(doc, parts):
    doc.add(draw_parts(doc, parts))


def merged(doc, d, colour, shadow=None, shift=(-10, -8), line=None, line_w=LINE_W):
    """A shape made of overlapping pieces (puffs, crowns) outlined only where it meets the outside: the
    outline is a doubled stroke under the fill, so the inner arcs are covered."""
    line = line or outline_for(colour)
    return (stroke(d, line, line_w * 2) +
            draw_fill(doc, Part(d, colour, shadow or shade(colour, 0.12), shift, stroke=False)))


def shine(x, y, rx, ry, opacity=0.55):
    return fill(ellipse(x, y, rx, ry), "#ffffff", opacity)


# --- food ---------------------------------------------------------------------------------------------

def cake(doc, sponge, icing, berry):
    plate = part(ellipse(150, 262, 130, 22), "#f4f4f8")
    body = part(smooth([(50, 120, "c"), (250, 120, "c"), (250, 244, "c"), (150, 254), (50, 244, "c")]), sponge,
                inner=stripes(shade(sponge, 0.15), 178, 190, 60, 10, 40, 260) + stripes(icing, 196, 208, 60, 8, 40, 260))
    drips = [(50, 118)]
    for i, x in enumerate(frange(50, 251, 25)):
        drips.append((x, 150 + (14 if i % 2 else 0)))
    drips += [(250, 118, "c"), (150, 96), (50, 118, "c")]
    top = part(smooth(drips[1:-2] + [(250, 118, "c"), (200, 100), (100, 100), (50, 118, "c")]), icing)
    berries = []
    for x in (95, 150, 205):
        berries.append(part(smooth([(x - 16, 96), (x, 80), (x + 16, 96), (x + 8, 120), (x, 126, "c"), (x - 8, 120)]),
                            berry, inner=dots("#fff4c0", x - 14, 90, x + 14, 124, 9, 1.6)))
        berries.append(Part(smooth([(x - 8, 82, "c"), (x, 70), (x + 8, 82, "c"), (x, 86)]), "#5aa04a", None,
                            line=outline_for("#5aa04a"), line_w=3))
    draw(doc, [plate, body, top] + berries)
    doc.add(shine(82, 170, 10, 22, 0.35))


def ice_cream(doc, scoop_a, scoop_b):
    cone = part(smooth([(104, 170, "c"), (196, 170, "c"), (150, 330, "c")]), "#e8b070",
                inner="".join(stroke("M%d 160 L%d 330" % (x, x + 60), shade("#e8b070", 0.25), 3) for x in range(60, 220, 22)) +
                "".join(stroke("M%d 160 L%d 330" % (x, x - 60), shade("#e8b070", 0.25), 3) for x in range(90, 260, 22)))
    low = part(smooth([(88, 176), (100, 124), (150, 104), (200, 124), (212, 176), (180, 186), (150, 176), (120, 186)]),
               scoop_a)
    high = part(smooth([(100, 118), (112, 70), (150, 52), (188, 70), (200, 118), (172, 128), (150, 120), (128, 128)]),
                scoop_b)
    cherry = part(circle(150, 46, 16), "#e0304a")
    draw(doc, [cone, low, high, cherry])
    doc.add(stroke("M150 32 Q156 14 172 8", "#5a3a20", 3.5) + shine(144, 40, 5, 4, 0.8) +
            shine(124, 80, 10, 6, 0.4) + shine(114, 138, 10, 6, 0.4))


def donut(doc, icing, sprinkle):
    ring = "%s %s" % (circle(150, 150, 110), circle(150, 150, 36))
    dough = part(ring, "#e0a860", rule="evenodd")
    wavy = []
    for i in range(24):
        a = 2 * math.pi * i / 24
        r = 96 + (10 if i % 2 else 0)
        wavy.append((150 + r * math.cos(a), 150 + r * math.sin(a)))
    top = part("%s %s" % (smooth(wavy), circle(150, 150, 44)), icing, rule="evenodd")
    bits = ""
    for i in range(16):
        a = 2 * math.pi * i / 16 + 0.2
        r = 60 + 20 * ((i * 7) % 3) / 2.0
        x, y = 150 + r * math.cos(a), 150 + r * math.sin(a)
        c = sprinkle[i % len(sprinkle)]
        bits += stroke("M%.1f %.1f l%.1f %.1f" % (x, y, 8 * math.cos(a * 3), 8 * math.sin(a * 3)), c, 5)
    draw(doc, [dough, top])
    doc.add(bits + shine(100, 92, 18, 9, 0.45))


def bubble_tea(doc, tea, lid):
    cup = part(smooth([(78, 110, "c"), (222, 110, "c"), (204, 330, "c"), (96, 330, "c")]), tea,
               inner="".join(fill(circle(x, y, 9), "#3a2420") for x, y in
                             ((112, 306), (134, 314), (158, 308), (182, 314), (122, 288), (150, 292), (176, 290))))
    cap = part(ellipse(150, 110, 78, 18), lid)
    band = part(smooth([(86, 180, "c"), (214, 180, "c"), (210, 214, "c"), (90, 214, "c")]), "#ffffff",
                inner=fill(heart(150, 197, 11), "#f06a8a"))
    straw = Part(smooth([(160, 112, "c"), (176, 10, "c"), (192, 14, "c"), (176, 112, "c")]), "#f48ab0",
                 shade("#f48ab0"), (-4, 0), line=outline_for("#f48ab0"))
    draw(doc, [straw, cup, band, cap])
    doc.add(fill("M92 130 L100 300 L108 300 L100 130 Z", "#ffffff", 0.35))


def strawberry(doc, colour="#e83a4a"):
    berry = part(smooth([(70, 96), (150, 70), (230, 96), (226, 170), (180, 250), (150, 272, "c"), (120, 250),
                         (74, 170)]), colour, inner=dots("#fff0a0", 80, 100, 230, 260, 26, 3))
    leaves = part(smooth([(96, 86, "c"), (124, 58), (150, 40, "c"), (176, 58), (204, 86, "c"), (150, 96)]), "#5aa84a")
    draw(doc, [berry, leaves])
    doc.add(stroke("M150 44 Q150 24 164 14", "#4a7a3a", 5) + shine(104, 128, 12, 20, 0.4))


def cookie(doc, dough, chips):
    body = part(smooth([(150, 40), (230, 70), (262, 150), (232, 230), (150, 262), (70, 232), (40, 150), (68, 70)]),
                dough, inner="".join(fill(ellipse(x, y, 12, 9), chips) for x, y in
                                     ((110, 100), (180, 90), (210, 160), (140, 150), (90, 190), (170, 214), (120, 228))))
    draw(doc, [body])
    doc.add(shine(96, 84, 22, 10, 0.3))


# --- pets and toys ------------------------------------------------------------------------------------

def _face(cx, cy, s=1.0, blush=True):
    out = ""
    for dx in (-1, 1):
        out += fill(ellipse(cx + dx * 26 * s, cy, 8 * s, 10 * s), OUTLINE)
        out += fill(circle(cx + dx * 26 * s - 3 * s, cy - 4 * s, 3 * s), "#ffffff")
        if blush:
            out += fill(ellipse(cx + dx * 44 * s, cy + 18 * s, 11 * s, 6 * s), "#f49ab0", 0.7)
    out += stroke("M%.1f %.1f q%.1f %.1f %.1f 0 q%.1f %.1f %.1f 0" % (cx - 12 * s, cy + 20 * s, 6 * s, 8 * s, 12 * s,
                                                                      6 * s, 8 * s, 12 * s), OUTLINE, 3.5 * s)
    return out


def cat(doc, fur, belly):
    tail = part(smooth([(210, 300), (262, 280), (280, 220), (262, 170), (248, 176, "c"), (258, 226), (240, 270),
                        (200, 286)]), fur)
    body = part(smooth([(96, 200), (150, 180), (204, 200), (222, 300), (150, 320), (78, 300)]), fur,
                inner=fill(ellipse(150, 280, 40, 36), belly))
    ears = [part(smooth([(CX2 + 50 * s, 84), (CX2 + 70 * s, 24, "c"), (CX2 + 92 * s, 110)]), fur,
                 inner=fill(smooth([(CX2 + 58 * s, 84), (CX2 + 70 * s, 44, "c"), (CX2 + 84 * s, 100)]), "#f4a0b0"))
            for s in (1, -1)]
    head = part(ellipse(150, 130, 96, 76), fur, inner=fill(ellipse(150, 158, 44, 26), belly))
    paws = [part(ellipse(150 + 30 * s, 312, 22, 14), belly) for s in (1, -1)]
    draw(doc, [tail, body] + ears + [head] + paws)
    whiskers = "".join(stroke("M%.1f %.1f l%.1f %.1f" % (150 + 56 * s, 150 + dy, 36 * s, dy * 0.6), OUTLINE, 2.5)
                       for s in (1, -1) for dy in (-4, 8))
    doc.add(_face(150, 128) + fill("M144 140 h12 l-6 7 Z", "#e07080") + whiskers)


CX2 = 150  # the centre of a 300 px prop canvas


def dog(doc, fur, ears_c):
    body = part(smooth([(96, 210), (150, 190), (204, 210), (220, 306), (150, 322), (80, 306)]), fur,
                inner=fill(ellipse(150, 280, 36, 32), light(fur, 0.5)))
    head = part(ellipse(150, 132, 92, 80), fur, inner=fill(ellipse(150, 168, 42, 28), light(fur, 0.55)))
    ears = [part(smooth([(150 + 70 * s, 76), (150 + 112 * s, 96), (150 + 118 * s, 170), (150 + 96 * s, 190, "c"),
                         (150 + 78 * s, 130)]), ears_c) for s in (1, -1)]
    paws = [part(ellipse(150 + 30 * s, 314, 22, 14), light(fur, 0.5)) for s in (1, -1)]
    collar = part(smooth([(98, 198, "c"), (202, 198, "c"), (200, 214, "c"), (100, 214, "c")]), "#e0405a")
    draw(doc, [body, head] + ears + [collar] + paws)
    doc.add(_face(150, 126) + fill(ellipse(150, 152, 12, 9), OUTLINE) +
            '<circle cx="150" cy="224" r="9" fill="#f0c840" stroke="%s" stroke-width="3"/>' % outline_for("#f0c840"))


def bunny(doc, fur):
    ears = [part(smooth([(150 + 30 * s, 90), (150 + 22 * s, 20), (150 + 44 * s, -4 + 10), (150 + 62 * s, 20),
                         (150 + 56 * s, 92)]), fur,
                 inner=fill(smooth([(150 + 36 * s, 80), (150 + 32 * s, 30), (150 + 44 * s, 16), (150 + 54 * s, 30),
                                    (150 + 50 * s, 82)]), "#f4b0c8")) for s in (1, -1)]
    body = part(smooth([(100, 216), (150, 196), (200, 216), (214, 306), (150, 322), (86, 306)]), fur)
    head = part(ellipse(150, 148, 84, 70), fur)
    tail = part(circle(214, 290, 18), "#ffffff")
    paws = [part(ellipse(150 + 30 * s, 314, 22, 14), light(fur, 0.4)) for s in (1, -1)]
    draw(doc, ears + [tail, body, head] + paws)
    doc.add(_face(150, 148) + fill("M144 158 h12 l-6 7 Z", "#e07080"))


def teddy(doc, fur, ribbon):
    ears = [part(circle(150 + 66 * s, 62, 30), fur, inner=fill(circle(150 + 66 * s, 64, 15), light(fur, 0.45)))
            for s in (1, -1)]
    arms = [part(ellipse(150 + 78 * s, 230, 26, 40), fur) for s in (1, -1)]
    legs = [part(ellipse(150 + 44 * s, 312, 34, 26), fur, inner=fill(ellipse(150 + 44 * s, 316, 18, 14), light(fur, 0.45)))
            for s in (1, -1)]
    body = part(ellipse(150, 250, 74, 70), fur, inner=fill(ellipse(150, 262, 44, 42), light(fur, 0.45)))
    head = part(ellipse(150, 128, 86, 74), fur, inner=fill(ellipse(150, 158, 36, 26), light(fur, 0.45)))
    draw(doc, ears + arms + legs + [body, head])
    doc.add(_face(150, 120, 0.9, blush=False) + fill(ellipse(150, 146, 11, 8), OUTLINE) + bow(150, 188, ribbon, 1.4))


def balloon(doc, colour):
    string = stroke("M150 244 Q130 290 156 330 T150 396", "#6a5a5a", 3)
    ball = part(smooth([(150, 20), (224, 50), (250, 130), (214, 214), (150, 240), (86, 214), (50, 130), (76, 50)]),
                colour, shift=(-16, -8))
    knot = part(smooth([(138, 254, "c"), (150, 236), (162, 254, "c")]), colour)
    doc.add(string)
    draw(doc, [ball, knot])
    doc.add(shine(104, 80, 16, 28, 0.5))


# --- plants and sky ---------------------------------------------------------------------------------

def flower(x, y, r, petal, centre="#f8d040", n=5):
    petals = []
    for i in range(n):
        a = 2 * math.pi * i / n - math.pi / 2
        petals.append(part(ellipse(x + r * 0.62 * math.cos(a), y + r * 0.62 * math.sin(a), r * 0.5, r * 0.5), petal))
    return petals + [part(circle(x, y, r * 0.36), centre)]


def bouquet(doc, petal, wrap):
    stems = "".join(stroke("M150 300 L%d %d" % (x, y), "#4a8a3a", 6) for x, y in ((92, 120), (150, 90), (208, 120), (120, 160), (180, 160)))
    leaves = [part(ellipse(150 + 70 * s, 190, 34, 14), "#5aa84a") for s in (1, -1)]
    heads = []
    for x, y, r in ((92, 116, 44), (208, 116, 44), (150, 84, 48), (120, 160, 40), (180, 160, 40)):
        heads += flower(x, y, r, petal if (x + y) % 3 else light(petal, 0.4))
    paper = part(smooth([(80, 200, "c"), (220, 200, "c"), (168, 360, "c"), (132, 360, "c")]), wrap)
    doc.add(stems)
    draw(doc, leaves + heads + [paper])
    doc.add(bow(150, 260, "#e0405a", 1.6))


def potted_plant(doc, pot):
    leaves = []
    for a, l in ((-70, 110), (-40, 130), (-10, 140), (20, 130), (50, 110), (-100, 90), (80, 90)):
        r = math.radians(a - 90)
        tx, ty = 150 + l * math.cos(r), 210 + l * math.sin(r)
        nx, ny = -math.sin(r) * 26, math.cos(r) * 26
        mx, my = 150 + l * 0.55 * math.cos(r), 210 + l * 0.55 * math.sin(r)
        leaves.append(part(smooth([(150, 210, "c"), (mx + nx, my + ny), (tx, ty, "c"), (mx - nx, my - ny)]), "#5aae5a",
                           inner=stroke("M150 210 L%.1f %.1f" % (tx, ty), "#3a8a4a", 3)))
    body = part(smooth([(84, 214, "c"), (216, 214, "c"), (196, 330, "c"), (104, 330, "c")]), pot)
    rim = part(smooth([(74, 200, "c"), (226, 200, "c"), (226, 236, "c"), (74, 236, "c")]), light(pot, 0.1))
    draw(doc, leaves + [body, rim])


def tree(doc, leaf, fruit):
    trunk = part(smooth([(130, 220, "c"), (170, 220, "c"), (178, 380, "c"), (122, 380, "c")]), "#9a6a4a")
    crowns = " ".join(circle(x, y, r) for x, y, r in ((96, 170, 70), (204, 170, 70), (150, 110, 86), (150, 200, 70)))
    draw(doc, [trunk])
    doc.add(merged(doc, crowns, leaf, shade(leaf, 0.2)))
    if fruit:
        doc.add("".join('<circle cx="%d" cy="%d" r="11" fill="%s" stroke="%s" stroke-width="3"/>'
                        % (x, y, fruit, outline_for(fruit)) for x, y in ((100, 160), (170, 96), (206, 190), (130, 220), (224, 140))))


def sun(doc):
    rays = "".join('<path d="%s" fill="#f8c040" stroke="%s" stroke-width="4" stroke-linejoin="round"/>' % (
        poly([(150 + 118 * math.cos(a), 150 + 118 * math.sin(a)),
              (150 + 80 * math.cos(a + 0.18), 150 + 80 * math.sin(a + 0.18)),
              (150 + 80 * math.cos(a - 0.18), 150 + 80 * math.sin(a - 0.18))]), outline_for("#f8c040"))
        for a in [2 * math.pi * i / 12 for i in range(12)])
    doc.add(rays)
    draw(doc, [part(circle(150, 150, 78), "#f8d850")])
    doc.add(_face(150, 150, 1.0))


def cloud(doc, colour):
    puffs = [(90, 170, 50), (150, 140, 64), (214, 166, 52), (120, 196, 44), (186, 198, 44)]
    d = " ".join(circle(x, y, r) for x, y, r in puffs)
    doc.add(merged(doc, d, colour, mix(colour, "#b8c8ec", 0.5), line=outline_for("#a0b0d8")))


def rainbow(doc):
    bands = ["#f06a6a", "#f8a850", "#f8e070", "#80d080", "#70b0f0", "#a888e0"]
    out = ""
    for i, c in enumerate(bands):
        r = 180 - i * 20
        out += '<path d="M%d 220 A%d %d 0 0 1 %d 220" fill="none" stroke="%s" stroke-width="21"/>' % (
            200 - r, r, r, 200 + r, c)
    out += '<path d="M10 220 A190 190 0 0 1 390 220 L270 220 A70 70 0 0 0 130 220 Z" fill="none" stroke="%s" ' \
           'stroke-width="5" stroke-linejoin="round"/>' % OUTLINE
    doc.add(out)
    for x in (72, 328):
        d = " ".join(circle(x + dx, 226 + dy, r) for dx, dy, r in ((-30, 6, 30), (0, -10, 38), (32, 6, 30)))
        doc.add(merged(doc, d, "#ffffff", "#d8e0f4", (-8, -8), outline_for("#a0b0d8")))


# --- stickers ---------------------------------------------------------------------------------------

def heart_sticker(doc, colour):
    draw(doc, [part(heart(100, 104, 88), colour, shift=(-12, -8))])
    doc.add(shine(64, 62, 16, 10, 0.6))


def star_sticker(doc, colour):
    draw(doc, [part(star(100, 106, 92, 44), colour, shift=(-10, -8))])
    doc.add(_face(100, 110, 0.55))


def sparkles(doc, colour):
    out = ""
    for x, y, r in ((80, 90, 64), (168, 150, 38), (150, 52, 24)):
        d = ("M%.1f %.1f Q%.1f %.1f %.1f %.1f Q%.1f %.1f %.1f %.1f Q%.1f %.1f %.1f %.1f Q%.1f %.1f %.1f %.1f Z"
             % (x, y - r, x + r * 0.14, y - r * 0.14, x + r, y, x + r * 0.14, y + r * 0.14, x, y + r,
                x - r * 0.14, y + r * 0.14, x - r, y, x - r * 0.14, y - r * 0.14, x, y - r))
        out += draw_parts(doc, [part(d, colour, shift=(-4, -4))])
    doc.add(out)


def music_notes(doc, colour):
    heads = part(ellipse(62, 176, 28, 21) + " " + ellipse(154, 156, 28, 21), colour)
    stems = part(poly([(84, 172), (84, 46), (178, 26), (178, 152), (168, 152), (168, 58), (94, 74), (94, 172)]), colour)
    draw(doc, [stems, heads])
    doc.add(shine(52, 168, 8, 5, 0.6) + shine(144, 148, 8, 5, 0.6))


def exclaim(doc, colour):
    bar = part(smooth([(76, 24, "c"), (124, 24, "c"), (114, 140, "c"), (86, 140, "c")]), colour)
    dot = part(circle(100, 178, 22), colour)
    draw(doc, [bar, dot])


# --- hands (skin-tinted) ------------------------------------------------------------------------------

def _hand_groups(fingers, palm):
    """Skin parts of a hand: palm and fingers merged, in the base skin colour."""
    groups = [[Part(smooth(f), SKIN, SKIN_SHADE, (-6, -3))] for f in fingers]
    return groups + [[Part(smooth(palm), SKIN, SKIN_SHADE, (-8, -4))]]


def _finger(x0, y0, x1, y1, w):
    """A rounded finger from its root (x0, y0) to its tip (x1, y1)."""
    dx, dy = x1 - x0, y1 - y0
    n = math.hypot(dx, dy)
    ux, uy = dx / n, dy / n
    px, py = -uy * w / 2, ux * w / 2
    return [(x0 + px, y0 + py), (x1 + px - ux * w * 0.2, y1 + py - uy * w * 0.2), (x1 + ux * w * 0.35, y1 + uy * w * 0.35),
            (x1 - px - ux * w * 0.2, y1 - py - uy * w * 0.2), (x0 - px, y0 - py)]


PALM = [(100, 170), (150, 156), (200, 170), (208, 240), (192, 282), (186, 306, "c"), (114, 306, "c"), (108, 282),
        (92, 240)]


def hand_peace(fill_doc, line_doc):
    fingers = [_finger(128, 180, 96, 40, 34), _finger(170, 180, 200, 40, 34), _finger(96, 214, 62, 178, 30)]
    palm = PALM[:]
    folded = [[Part(smooth(scale_about([(120, 190), (188, 190), (196, 220), (120, 224)], 1, 1, 150, 200)), SKIN,
                    SKIN_SHADE, (-6, -3))]]
    draw_split(fill_doc, line_doc, _hand_groups(fingers, palm) + folded)


def hand_wave(fill_doc, line_doc):
    fingers = [_finger(114, 184, 74, 66, 30), _finger(140, 176, 124, 40, 31), _finger(166, 176, 182, 42, 31),
               _finger(190, 186, 232, 76, 28), _finger(104, 236, 40, 196, 30)]
    draw_split(fill_doc, line_doc, _hand_groups(fingers, PALM),
               extra_lines=stroke("M232 60 q22 20 16 48 M246 40 q34 30 24 76", OUTLINE, 4))


def hand_thumbs_up(fill_doc, line_doc):
    fist = [(90, 150), (210, 150), (222, 200), (212, 270), (192, 306, "c"), (114, 306, "c"), (96, 270), (84, 220)]
    thumb = _finger(118, 180, 104, 60, 46)
    groups = [[Part(smooth(thumb), SKIN, SKIN_SHADE, (-6, -3))], [Part(smooth(fist), SKIN, SKIN_SHADE, (-8, -4))]]
    knuckles = "".join(stroke("M%d %d q30 8 60 0" % (130, y), SKIN_DEEP, 3) for y in (190, 222, 254))
    draw_split(fill_doc, line_doc, groups, extra_lines=knuckles)


def hand_point(fill_doc, line_doc):
    fist = [(100, 160), (196, 156), (214, 200), (206, 262), (190, 306, "c"), (114, 306, "c"), (100, 262), (88, 210)]
    index = _finger(176, 176, 268, 70, 34)
    thumb = _finger(112, 196, 78, 136, 32)
    knuckles = "".join(stroke("M%d %d q24 6 48 0" % (118, y), SKIN_DEEP, 3) for y in (214, 244))
    groups = [[Part(smooth(index), SKIN, SKIN_SHADE, (-6, -3))], [Part(smooth(thumb), SKIN, SKIN_SHADE, (-6, -3))],
              [Part(smooth(fist), SKIN, SKIN_SHADE, (-8, -4))]]
    draw_split(fill_doc, line_doc, groups, extra_lines=knuckles)


def sleeve(doc, colour, width=96, x=150, y=294):
    """An untinted cuff under a hand, so the hand reads as someone's."""
    draw(doc, [part(smooth([(x - width / 2, y - 8, "c"), (x + width / 2, y - 8, "c"), (x + width / 2 + 6, y + 60, "c"),
                            (x - width / 2 - 6, y + 60, "c")]), colour)])


# --- backgrounds (640 x 640) ------------------------------------------------------------------------------

def _sky(doc, top, bottom, horizon):
    gid = doc.uid("g")
    doc.defs.append('<linearGradient id="%s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
                    '<stop offset="1" stop-color="%s"/></linearGradient>' % (gid, top, bottom))
    doc.add('<rect x="0" y="0" width="640" height="%d" fill="url(#%s)"/>' % (horizon + 2, gid))


def _clouds(doc, spots, colour="#ffffff"):
    for x, y, s in spots:
        d = " ".join(circle(x + dx * s, y + dy * s, r * s) for dx, dy, r in ((-34, 8, 26), (0, -6, 36), (36, 8, 26)))
        d += " " + rect(x - 60 * s, y + 8 * s, 120 * s, 26 * s)
        doc.add('<path d="%s" fill="%s"/>' % (d, colour))


def _hill(points, colour):
    return Part(smooth(points), colour, shade(colour, 0.12), (0, -10), line=outline_for(colour), line_w=4)


def bg_park(doc, sky_top, sky_low, grass):
    _sky(doc, sky_top, sky_low, 420)
    _clouds(doc, [(120, 90, 1.0), (470, 140, 0.8), (330, 60, 0.6)])
    far = _hill([(-20, 420, "c"), (-20, 330), (160, 290), (360, 340), (520, 300), (660, 330), (660, 420, "c")],
                mix(grass, "#ffffff", 0.25))
    doc.add(draw_parts(doc, [far]))
    for x, s in ((90, 0.7), (540, 0.85)):
        trunk = part(rect(x - 14 * s, 250, 28 * s, 140), "#9a6a4a")
        crown = " ".join(circle(x + dx * s, 230 + dy * s, r * s) for dx, dy, r in ((-50, 10, 56), (50, 10, 56), (0, -40, 70)))
        doc.add(draw_parts(doc, [trunk]) + merged(doc, crown, mix(grass, "#2a6a3a", 0.3)))
    doc.add('<rect x="0" y="400" width="640" height="240" fill="%s"/>' % grass)
    doc.add(stroke("M0 402 H640", outline_for(grass), 4))
    for x, y, r in ((40, 410, 40), (600, 414, 46), (330, 404, 30)):
        bush = " ".join(circle(x + dx * r, y + dy * r, r * k) for dx, dy, k in ((-0.8, 0.2, 0.7), (0, -0.2, 0.9), (0.8, 0.2, 0.7)))
        doc.add(merged(doc, bush, mix(grass, "#2a6a3a", 0.15)))
    for x, y in ((60, 520), (150, 600), (520, 480), (590, 590), (200, 460), (470, 560)):
        doc.add(draw_parts(doc, flower(x, y, 16, "#ffffff" if x % 3 else "#f8a0c0")))
    for x in range(20, 640, 46):
        doc.add(stroke("M%d 630 l6 -16 l6 16" % x, shade(grass, 0.2), 3))


def bg_beach(doc):
    _sky(doc, "#7ac8f0", "#d8f0fa", 330)
    _clouds(doc, [(140, 100, 0.9), (500, 70, 0.7)])
    doc.add(draw_parts(doc, [part(circle(520, 150, 44), "#f8e070")]))
    doc.add('<rect x="0" y="330" width="640" height="140" fill="#3aa8d8"/>')
    doc.add(stroke("M0 332 H640", outline_for("#3aa8d8"), 4))
    for y in (370, 410, 440):
        doc.add("".join(stroke("M%d %d q14 -8 28 0" % (x + (y % 3) * 20, y), "#ffffff", 3, 0.7) for x in range(20, 640, 90)))
    sand = _hill([(-20, 640, "c"), (-20, 470), (200, 440), (440, 460), (660, 430), (660, 640, "c")], "#f4dca8")
    foam = stroke(smooth([(-20, 470), (200, 440), (440, 460), (660, 430)], closed=False), "#ffffff", 10, 0.9)
    doc.add(draw_parts(doc, [sand]) + foam)
    # a shell and a starfish
    doc.add(draw_parts(doc, [part(star(120, 560, 30, 14), "#f49070"), part(smooth([(470, 590, "c"), (500, 550), (530, 590, "c")]),
                                                                           "#f8d0d8")]))
    umbrella = part(smooth([(300, 420, "c"), (380, 330), (460, 420, "c"), (420, 408), (380, 420), (340, 408)]), "#f06a6a",
                    inner="".join(fill(poly([(380, 330), (x, 430), (x + 26, 430)]), "#ffffff") for x in (322, 394)))
    doc.add(stroke("M380 420 L392 560", "#6a4a3a", 7))
    doc.add(draw_parts(doc, [umbrella]))


def bg_bedroom(doc, wall, floor):
    doc.add('<rect x="0" y="0" width="640" height="640" fill="%s"/>' % wall)
    doc.add(stripes(light(wall, 0.35), 0, 440, 1000, 0))
    doc.add("".join('<rect x="%d" y="0" width="16" height="440" fill="%s" fill-opacity="0.5"/>' % (x, light(wall, 0.4))
                    for x in range(20, 640, 64)))
    win = part(rect(360, 70, 200, 190), "#a8dcf4", inner=_cloud_bits(400, 140))
    frame = stroke("M460 70 V260 M360 165 H560", "#ffffff", 10) + stroke(rect(360, 70, 200, 190), "#ffffff", 12)
    curtains = [part(smooth([(340, 56, "c"), (400, 56, "c"), (372, 160), (384, 276, "c"), (336, 276, "c")]), "#f8b8c8"),
                part(smooth([(520, 56, "c"), (580, 56, "c"), (584, 276, "c"), (536, 276, "c"), (548, 160)]), "#f8b8c8")]
    doc.add(draw_parts(doc, [win]) + frame + draw_parts(doc, curtains))
    doc.add('<rect x="0" y="440" width="640" height="200" fill="%s"/>' % floor)
    doc.add("".join(stroke("M0 %d H640" % y, shade(floor, 0.15), 3) for y in (490, 550, 620)))
    doc.add(stroke("M0 440 H640", outline_for(wall), 5))
    rug = part(ellipse(260, 560, 180, 44), "#f4e0a0", inner=stroke(ellipse(260, 560, 150, 32), "#e8b860", 4))
    shelf = part(rect(60, 150, 170, 18), "#c89a6a")
    books = [part(rect(70 + i * 26, 96 + (i % 2) * 8, 22, 54 - (i % 2) * 8), c)
             for i, c in enumerate(("#e06a6a", "#6a9ad8", "#f0c050", "#7ac08a"))]
    plant = flower(200, 120, 22, "#f490b0")
    lamp = [part(smooth([(90, 300, "c"), (150, 300, "c"), (166, 360, "c"), (74, 360, "c")]), "#fff0c0"),
            part(rect(114, 360, 12, 90), "#c89a6a")]
    doc.add(draw_parts(doc, [rug, shelf] + books + plant + lamp))


def _crescent(x0, y0, r0, x1, y1, r1):
    """The part of circle 0 that circle 1 does not cover."""
    dx, dy = x1 - x0, y1 - y0
    d = math.hypot(dx, dy)
    a = (r0 * r0 - r1 * r1 + d * d) / (2 * d)
    h = math.sqrt(r0 * r0 - a * a)
    mx, my = x0 + a * dx / d, y0 + a * dy / d
    p1 = (mx + h * dy / d, my - h * dx / d)
    p2 = (mx - h * dy / d, my + h * dx / d)
    return "M%.1f %.1f A%.1f %.1f 0 1 0 %.1f %.1f A%.1f %.1f 0 0 1 %.1f %.1f Z" % (
        p1[0], p1[1], r0, r0, p2[0], p2[1], r1, r1, p1[0], p1[1])


def _cloud_bits(x, y):
    return ('<path d="%s" fill="#ffffff"/>' % " ".join(circle(x + dx, y + dy, r) for dx, dy, r in
                                                         ((0, 0, 20), (24, -8, 26), (50, 0, 20))))


def bg_night(doc):
    _sky(doc, "#1c2050", "#5a4a8a", 640)
    for i in range(40):
        x, y = (i * 151) % 640, (i * 97) % 380
        r = 1.5 + (i % 3)
        doc.add(fill(star(x, y, r * 2.2, r) if i % 4 == 0 else circle(x, y, r * 0.7), "#fff4c0", 0.9))
    doc.add(draw_parts(doc, [Part(_crescent(500, 120, 56, 526, 100, 50), "#fff0b0", None, line=outline_for("#fff0b0"))]))
    buildings = []
    x = 0
    i = 0
    while x < 640:
        w = 60 + (i * 37) % 50
        h = 150 + (i * 71) % 130
        c = ["#2a2a5a", "#34346a", "#3a3060"][i % 3]
        win = "".join('<rect x="%d" y="%d" width="10" height="14" fill="#f8d870" fill-opacity="%.2f"/>'
                      % (wx, wy, 0.9 if (wx + wy + i) % 3 else 0.15)
                      for wx in range(x + 10, x + w - 14, 20) for wy in range(640 - h + 16, 600, 28))
        buildings.append(Part(rect(x, 640 - h, w, h + 10), c, None, line="#141838", line_w=4, inner=win))
        x += w - 4
        i += 1
    doc.add(draw_parts(doc, buildings))


def bg_classroom(doc):
    doc.add('<rect x="0" y="0" width="640" height="640" fill="#f4ead4"/>')
    board = part(rect(90, 80, 460, 240), "#3a6a50", inner=stroke("M130 140 q40 -30 80 0 t80 0", "#ffffff", 4, 0.8) +
                 fill(heart(470, 150, 18), "#ffffff", 0.8) + stroke("M140 250 H300", "#ffffff", 4, 0.6))
    frame = stroke(rect(90, 80, 460, 240), "#9a6a4a", 14)
    ledge = part(rect(80, 320, 480, 16), "#9a6a4a")
    doc.add(draw_parts(doc, [board]) + frame + draw_parts(doc, [ledge]))
    doc.add('<rect x="0" y="440" width="640" height="200" fill="#d8b488"/>')
    doc.add("".join(stroke("M%d 440 L%d 640" % (x, x + (x - 320) * 0.6), shade("#d8b488", 0.15), 3) for x in range(0, 680, 80)))
    doc.add(stroke("M0 440 H640", outline_for("#f4ead4"), 5))
    clock = part(circle(580, 50, 30), "#ffffff", inner=stroke("M580 50 V30 M580 50 H596", OUTLINE, 4))
    desk = [part(rect(40, 470, 180, 24), "#c89a6a"), part(rect(420, 470, 180, 24), "#c89a6a")]
    legs = "".join(stroke("M%d 494 V600" % x, "#8a8a96", 8) for x in (56, 204, 436, 584))
    doc.add(legs + draw_parts(doc, [clock] + desk))


def bg_sakura(doc):
    _sky(doc, "#bfe4f8", "#fbe8f0", 440)
    doc.add(draw_parts(doc, [_hill([(-20, 460, "c"), (-20, 380), (200, 350), (420, 390), (660, 360), (660, 460, "c")],
                                   "#b8e0a8")]))
    for x, s in ((110, 1.0), (520, 0.9)):
        trunk = part(smooth([(x - 16 * s, 440, "c"), (x - 8 * s, 300), (x + 10 * s, 300), (x + 20 * s, 440, "c")]), "#8a5a4a")
        blossoms = " ".join(circle(x + dx * s, 230 + dy * s, r * s) for dx, dy, r in
                            ((-70, 30, 60), (70, 30, 60), (0, -30, 80), (-30, 60, 50), (40, 60, 50)))
        doc.add(draw_parts(doc, [trunk]) + merged(doc, blossoms, "#f8c0d4"))
        doc.add(dots("#ffffff", x - 110 * s, 170, x + 110 * s, 300, 34, 3))
    doc.add('<rect x="0" y="440" width="640" height="200" fill="#a8d890"/>')
    doc.add(stroke("M0 442 H640", outline_for("#a8d890"), 4))
    for i in range(26):
        x, y = (i * 113) % 640, 60 + (i * 211) % 560
        doc.add('<path d="%s" fill="#f8b0c8" stroke="%s" stroke-width="1.5" transform="rotate(%d %d %d)"/>'
                % (ellipse(x, y, 9, 5), outline_for("#f8b0c8"), (i * 47) % 180, x, y))


# --- speech bubbles --------------------------------------------------------------------------------------

BUBBLE_LINE = 6


def _bubble(doc, d, colour):
    doc.add(draw_parts(doc, [Part(d, colour, mix(colour, "#c8cce8", 0.45), (-8, -8), line=OUTLINE,
                                  line_w=BUBBLE_LINE)]))


def bubble_round(doc, colour):
    """A rounded speech bubble with its tail at the lower left: 360 x 250."""
    body = ("M64 10 H296 Q350 10 350 64 V136 Q350 190 296 190 H150 L78 242 L104 190 H64 Q10 190 10 136 V64 "
            "Q10 10 64 10 Z")
    _bubble(doc, body, colour)
    doc.add(shine(58, 44, 22, 10, 0.7))


def bubble_soft(doc, colour):
    """A soft bubble with the tail at the lower right."""
    body = ("M70 12 H290 Q348 12 348 80 V120 Q348 188 290 188 H268 L300 240 L210 188 H70 Q12 188 12 120 V80 "
            "Q12 12 70 12 Z")
    _bubble(doc, body, colour)
    doc.add(fill(heart(318, 44, 14), "#f06a8a") + shine(62, 44, 20, 9, 0.7))


def bubble_thought(doc, colour):
    """A thought cloud trailing two small puffs to the lower left: 380 x 280."""
    puffs = [(80, 84, 54), (160, 64, 54), (246, 64, 54), (316, 94, 50), (320, 160, 48), (250, 196, 50), (160, 196, 52),
             (80, 166, 52), (190, 128, 100)]
    d = " ".join(circle(x, y, r) for x, y, r in puffs) + " " + ellipse(190, 126, 150, 80)
    doc.add(merged(doc, d, colour, mix(colour, "#c8cce8", 0.45), (-8, -8), OUTLINE, BUBBLE_LINE))
    _bubble(doc, circle(70, 236, 18), colour)
    _bubble(doc, circle(40, 264, 11), colour)


def bubble_shout(doc, colour):
    """A spiky burst for shouting: 400 x 280."""
    pts = []
    n = 22
    for i in range(n * 2):
        a = 2 * math.pi * i / (n * 2)
        rx, ry = (190, 132) if i % 2 == 0 else (150, 100)
        wob = 1.0 + 0.06 * ((i * 5) % 3 - 1)
        pts.append((200 + rx * wob * math.cos(a), 140 + ry * wob * math.sin(a)))
    _bubble(doc, poly(pts), colour)


def bubble_sign(doc, colour):
    """A ribbon banner for a caption, symmetric so a centred text area fits it: 400 x 180."""
    tails = []
    for s in (1, -1):
        def m(p):
            return (200 + (p[0] - 200) * s, p[1])
        tails.append(Part(poly([m(p) for p in [(330, 60), (394, 60), (366, 104), (394, 150), (330, 150)]]),
                          shade(colour, 0.18), None, line=OUTLINE, line_w=BUBBLE_LINE))
    body = Part(smooth([(40, 30, "c"), (200, 20), (360, 30, "c"), (360, 150, "c"), (200, 140), (40, 150, "c")]), colour,
                shade(colour, 0.12), (-6, -8), line=OUTLINE, line_w=BUBBLE_LINE,
                inner=stroke("M60 46 Q200 36 340 46 M60 134 Q200 124 340 134", shade(colour, 0.2), 3, 0.8))
    doc.add(draw_parts(doc, tails + [body]))


# --- more backgrounds: outdoor scenes take a sky, a ground and whether it is night ------------------------------

def _stars(doc, n=36, top=360, seed=1):
    for i in range(n):
        x, y = (i * 151 + seed * 37) % 640, (i * 97 + seed * 53) % top
        r = 1.5 + (i % 3)
        doc.add(fill(star(x, y, r * 2.2, r) if i % 4 == 0 else circle(x, y, r * 0.7), "#fff4c0", 0.9))


def _moon(doc, x=520, y=110):
    doc.add(draw_parts(doc, [Part(_crescent(x, y, 46, x + 22, y - 18, 40), "#fff0b0", None, line=outline_for("#fff0b0"))]))


def _sun(doc, x=520, y=120, r=44, colour="#f8e070"):
    doc.add(draw_parts(doc, [part(circle(x, y, r), colour)]))


def _sky_for(doc, sky, horizon, night):
    _sky(doc, sky[0], sky[1], horizon)
    if night:
        _stars(doc, top=horizon - 40)
        _moon(doc)


def bg_city(doc, sky_top, sky_low, night):
    _sky_for(doc, (sky_top, sky_low), 460, night)
    if not night:
        _clouds(doc, [(110, 90, 0.9), (420, 60, 0.7)])
    x, i = -10, 0
    for layer, base in ((0, 380), (1, 460)):
        x, i = -10, layer
        while x < 650:
            w = 70 + (i * 41) % 60
            h = 140 + (i * 67) % 160 - layer * 40
            c = (["#8aa0c8", "#a8b8d8", "#9098c0"] if not night else ["#2a2a5a", "#34346a", "#3a3060"])[i % 3]
            if layer:
                c = shade(c, 0.15)
            lit = "#f8d870" if night else "#dcecf8"
            win = "".join('<rect x="%d" y="%d" width="12" height="16" fill="%s" fill-opacity="%.2f"/>'
                          % (wx, wy, lit, 0.9 if (wx + wy + i) % 3 else 0.3)
                          for wx in range(x + 12, x + w - 16, 22) for wy in range(base - h + 18, base - 20, 30))
            doc.add(draw_parts(doc, [Part(rect(x, base - h, w, h + 10), c, None, line=outline_for(c), line_w=4, inner=win)]))
            x += w + 6
            i += 1
    doc.add('<rect x="0" y="460" width="640" height="180" fill="%s"/>' % ("#b8b8c0" if not night else "#4a4a60"))
    doc.add(stroke("M0 462 H640", OUTLINE, 4) + "".join(stroke("M%d 560 h50" % x, "#ffffff", 6, 0.8) for x in range(20, 640, 110)))
    for x in (120, 480):
        doc.add(stroke("M%d 470 V300" % x, "#5a5a6a", 8) + draw_parts(doc, [part(circle(x, 292, 16),
                                                                                    "#fff4b0" if night else "#f4f4f8")]))


def bg_mountains(doc, sky_top, sky_low, night):
    _sky_for(doc, (sky_top, sky_low), 460, night)
    if not night:
        _sun(doc, 150, 130, 40, "#f8d070" if sky_low != "#fbe0c0" else "#f8a060")
    far = "#8a9ac8" if not night else "#3a3a6a"
    near = "#6a9a7a" if not night else "#2a4a4a"
    for pts, c in (([(-20, 460, "c"), (80, 250), (200, 340), (330, 180), (470, 330), (560, 240), (660, 320), (660, 460, "c")], far),
                   ([(-20, 500, "c"), (120, 340), (260, 420), (420, 320), (660, 420), (660, 500, "c")], near)):
        doc.add(draw_parts(doc, [_hill(pts, c)]))
    snow = "#ffffff" if not night else "#c8d0f0"
    for x, y in ((330, 180), (80, 250)):
        doc.add('<path d="M%d %d l-30 40 l14 -6 l16 10 l14 -12 l14 8 z" fill="%s"/>' % (x, y + 4, snow))
    doc.add('<rect x="0" y="490" width="640" height="150" fill="%s"/>' % shade(near, 0.1))
    for x in range(10, 640, 70):
        tree = smooth([(x - 18, 540, "c"), (x, 480, "c"), (x + 18, 540, "c")])
        doc.add(draw_parts(doc, [part(tree, mix(near, "#1a3a2a", 0.4))]))


def bg_snow(doc, sky_top, sky_low, night):
    _sky_for(doc, (sky_top, sky_low), 440, night)
    ground = "#f4f8ff" if not night else "#b8c0e0"
    doc.add(draw_parts(doc, [_hill([(-20, 640, "c"), (-20, 430), (220, 400), (440, 440), (660, 410), (660, 640, "c")], ground)]))
    for x, s in ((100, 1.0), (560, 0.8)):
        for k in range(3):
            d = smooth([(x - (60 - k * 14) * s, 420 - k * 50 * s, "c"), (x, 330 - k * 50 * s, "c"),
                        (x + (60 - k * 14) * s, 420 - k * 50 * s, "c")])
            doc.add(draw_parts(doc, [part(d, "#4a8a6a" if not night else "#2a4a5a")]))
        doc.add(fill(ellipse(x, 340 * 1.0, 40 * s, 10), "#ffffff", 0.9))
    # a snowman
    doc.add(draw_parts(doc, [part(circle(330, 520, 56), "#ffffff"), part(circle(330, 430, 40), "#ffffff")]) +
            fill(circle(318, 424, 4), OUTLINE) + fill(circle(342, 424, 4), OUTLINE) +
            '<path d="M330 434 l22 6 l-22 4 z" fill="#f08a3a"/>' + stroke("M300 462 Q330 474 360 462", "#e04a4a", 10))
    for i in range(40):
        x, y = (i * 127) % 640, (i * 83) % 620
        doc.add(fill(circle(x, y, 3 + i % 3), "#ffffff", 0.85))


def bg_forest(doc, sky_top, sky_low, night):
    _sky_for(doc, (sky_top, sky_low), 420, night)
    green = "#6aa86a" if not night else "#2a4a4a"
    # the woods' shade behind the trunks
    doc.add('<rect x="0" y="330" width="640" height="200" fill="%s"/>' % mix(green, "#1a2a2a", 0.35))
    for row, (y, s, c) in enumerate(((400, 0.8, mix(green, "#ffffff", 0.2)), (470, 1.1, green))):
        for x in range(-20 + row * 40, 700, 90):
            trunk = part(rect(x - 10 * s, y - 30, 20 * s, 90), "#8a5a3a" if not night else "#4a3a3a")
            crown = smooth([(x - 60 * s, y - 20, "c"), (x, y - 200 * s, "c"), (x + 60 * s, y - 20, "c")])
            doc.add(draw_parts(doc, [trunk, part(crown, c)]))
    doc.add('<rect x="0" y="520" width="640" height="120" fill="%s"/>' % shade(green, 0.1))
    doc.add(stroke("M0 522 H640", outline_for(green), 4))
    for x, y in ((120, 580), (420, 600), (560, 560)):
        cap = smooth([(x - 24, y, "c"), (x, y - 26), (x + 24, y, "c")])
        doc.add(draw_parts(doc, [part(rect(x - 7, y, 14, 20), "#f4e8d0"), part(cap, "#e04a4a")]) +
                fill(circle(x - 8, y - 10, 3.5), "#ffffff") + fill(circle(x + 6, y - 14, 3), "#ffffff"))
    if night:
        for i in range(14):
            x, y = (i * 173) % 640, 300 + (i * 71) % 300
            doc.add(fill(circle(x, y, 5), "#f8f080", 0.9) + fill(circle(x, y, 12), "#f8f080", 0.25))


def bg_cafe(doc, wall, light_on):
    doc.add('<rect x="0" y="0" width="640" height="640" fill="%s"/>' % wall)
    doc.add(vstripes(light(wall, 0.3), 0, 640, 40, 14, 0, 420))
    win = part(rect(60, 70, 220, 220), "#a8dcf4" if not light_on else "#3a3a6a",
               inner=_cloud_bits(110, 150) if not light_on else "".join(fill(circle(90 + i * 37 % 180, 100 + i * 53 % 160, 2),
                                                                                  "#fff4c0") for i in range(12)))
    doc.add(draw_parts(doc, [win]) + stroke("M170 70 V290 M60 180 H280", "#ffffff", 10) + stroke(rect(60, 70, 220, 220), "#ffffff", 12))
    awning = "".join(fill(rect(40 + k * 40, 50, 40, 30), "#e05a5a" if k % 2 else "#ffffff") for k in range(7))
    doc.add(awning + stroke(rect(40, 50, 280, 30), OUTLINE, 4))
    menu = part(rect(380, 80, 200, 160), "#3a4a40", inner=stroke("M410 120 H550 M410 150 H520 M410 180 H540", "#ffffff", 4, 0.8) +
                fill(heart(540, 210, 12), "#f8b0c8"))
    doc.add(draw_parts(doc, [menu]) + stroke(rect(380, 80, 200, 160), "#9a6a4a", 10))
    for x in (420, 520):
        doc.add(stroke("M%d 0 V40" % x, "#5a5a6a", 3) + draw_parts(doc, [part(smooth([(x - 24, 70, "c"), (x, 36), (x + 24, 70, "c")]),
                                                                              "#f8d070" if light_on else "#e0c080")]))
    doc.add('<rect x="0" y="420" width="640" height="220" fill="#c89a6a"/>')
    doc.add(plaid("#ffffff", "#a07048", 0, 420, 640, 640, 60))
    doc.add(stroke("M0 420 H640", OUTLINE, 5))
    counter = part(rect(0, 360, 640, 70), "#9a6a4a")
    doc.add(draw_parts(doc, [counter]))
    for x in (120, 300, 500):
        doc.add(draw_parts(doc, [part(smooth([(x - 26, 330, "c"), (x + 26, 330, "c"), (x + 20, 362, "c"), (x - 20, 362, "c")]),
                                      "#ffffff")]) + stroke("M%d 336 q14 0 14 10 q0 10 -14 10" % (x + 24), OUTLINE, 4))


def bg_kitchen(doc, wall, tile):
    doc.add('<rect x="0" y="0" width="640" height="640" fill="%s"/>' % wall)
    doc.add(plaid(tile, shade(tile, 0.2), 0, 200, 640, 400, 40))
    for x in (40, 360):
        doc.add(draw_parts(doc, [part(rect(x, 40, 240, 130), "#f4f0e8", inner=stroke("M%d 40 V170" % (x + 120), OUTLINE, 3))]) +
                fill(circle(x + 108, 150, 5), "#c8a060") + fill(circle(x + 132, 150, 5), "#c8a060"))
    counter = part(rect(0, 400, 640, 30), "#c8a070")
    doc.add(draw_parts(doc, [part(rect(0, 430, 640, 210), "#f4f0e8",
                                  inner="".join(stroke("M%d 430 V640" % x, "#c8c0b8", 4) for x in range(160, 640, 160)) +
                                  "".join(fill(circle(x, 470, 6), "#c8a060") for x in range(80, 640, 160))), counter]))
    pot = part(smooth([(200, 400, "c"), (200, 330), (300, 330), (300, 400, "c")]), "#e05a5a")
    kettle = part(smooth([(420, 400, "c"), (410, 340), (470, 320), (520, 340), (510, 400, "c")]), "#70b0e0")
    doc.add(draw_parts(doc, [pot, kettle]) + stroke("M190 340 h-20 M310 340 h20", OUTLINE, 6))


def bg_stage(doc, curtain, spot):
    doc.add('<rect x="0" y="0" width="640" height="640" fill="#2a2040"/>')
    gid = doc.uid("r")
    doc.defs.append('<radialGradient id="%s"><stop offset="0" stop-color="%s" stop-opacity="0.8"/>'
                    '<stop offset="1" stop-color="%s" stop-opacity="0"/></radialGradient>' % (gid, spot, spot))
    doc.add('<path d="M240 0 H400 L560 520 H80 Z" fill="%s" fill-opacity="0.25"/>' % spot)
    doc.add('<ellipse cx="320" cy="520" rx="260" ry="60" fill="url(#%s)"/>' % gid)
    doc.add(draw_parts(doc, [part(rect(0, 500, 640, 140), "#8a5a3a",
                                  inner="".join(stroke("M0 %d H640" % y, shade("#8a5a3a", 0.2), 3) for y in (540, 590)))]))
    for s in (1, -1):
        x0 = 0 if s > 0 else 640
        pts = [(x0, 0), (x0 + 170 * s, 0), (x0 + 120 * s, 260), (x0 + 150 * s, 520, "c"), (x0, 520, "c")]
        folds = "".join(stroke("M%d 0 Q%d 260 %d 520" % (x0 + k * s, x0 + (k - 20) * s, x0 + k * s), shade(curtain, 0.3), 4)
                        for k in (40, 90, 130))
        doc.add(draw_parts(doc, [part(smooth(pts), curtain, inner=folds)]))
    val = "".join(fill(ellipse(40 + k * 80, 30, 46, 36), curtain) + stroke(ellipse(40 + k * 80, 30, 46, 36), outline_for(curtain), 4)
                  for k in range(9))
    doc.add(val + "".join(fill(star(x, y, 8, 3.5, 4), "#fff4c0", 0.8) for x, y in ((220, 140), (420, 180), (320, 100))))


def bg_underwater(doc, top, low):
    _sky(doc, top, low, 640)
    for i in range(6):
        x = 60 + i * 110
        doc.add('<path d="M%d 0 L%d 0 L%d 640 L%d 640 Z" fill="#ffffff" fill-opacity="0.08"/>' % (x, x + 40, x - 60, x - 140))
    doc.add(draw_parts(doc, [_hill([(-20, 640, "c"), (-20, 540), (200, 520), (420, 550), (660, 520), (660, 640, "c")], "#f4dca8")]))
    for x, c in ((70, "#f07a8a"), (540, "#f8a060"), (300, "#b08ae0")):
        for k in (-1, 0, 1):
            d = "M%d 560 Q%d 480 %d %d" % (x + k * 18, x + k * 30, x + k * 40, 440 + abs(k) * 30)
            doc.add(stroke(d, outline_for(c), 18) + stroke(d, c, 11))
    for x in (180, 420, 610):
        d = "M%d 600 Q%d 500 %d 420 Q%d 360 %d 300" % (x, x + 30, x, x - 30, x)
        doc.add(stroke(d, "#2a6a4a", 14) + stroke(d, "#5aaa6a", 8))
    for i, (x, y) in enumerate(((120, 200), (480, 140), (360, 320))):
        c = ["#f8c040", "#70b0f0", "#f07a6a"][i]
        doc.add(draw_parts(doc, [part(ellipse(x, y, 34, 20), c), part(poly([(x + 30, y), (x + 56, y - 18), (x + 56, y + 18)]), c)]) +
                fill(circle(x - 18, y - 4, 4), OUTLINE))
    for i in range(16):
        x, y = (i * 89) % 640, (i * 137) % 600
        doc.add('<circle cx="%d" cy="%d" r="%d" fill="none" stroke="#ffffff" stroke-width="2.5" stroke-opacity="0.7"/>'
                % (x, y, 4 + i % 4))


def bg_space(doc, top, low):
    _sky(doc, top, low, 640)
    _stars(doc, 60, 640, 3)
    planet = part(circle(170, 200, 80), "#f0a070", inner=stroke("M96 180 Q170 200 244 170 M100 230 Q170 250 240 220",
                                                                  shade("#f0a070", 0.25), 8))
    ring = ('<ellipse cx="170" cy="200" rx="130" ry="26" fill="none" stroke="%s" stroke-width="14" transform="rotate(-16 170 200)"/>'
            '<ellipse cx="170" cy="200" rx="130" ry="26" fill="none" stroke="#f8e0a0" stroke-width="7" transform="rotate(-16 170 200)"/>'
            % OUTLINE)
    doc.add(draw_parts(doc, [planet]) + ring + draw_parts(doc, [part(circle(500, 470, 50), "#8ac0f0"),
                                                                part(circle(540, 130, 24), "#e0e0f0")]))
    rocket = part(smooth([(420, 300, "c"), (440, 240), (460, 200, "c"), (480, 240), (500, 300, "c")]), "#ffffff",
                  inner=fill(circle(460, 250, 10), "#70b0f0"))
    doc.add(draw_parts(doc, [rocket]) + '<path d="M430 300 L460 340 L490 300 Z" fill="#f8a040" stroke="%s" stroke-width="4"/>' % OUTLINE)


def bg_castle(doc, sky_top, sky_low, night):
    _sky_for(doc, (sky_top, sky_low), 480, night)
    if not night:
        _clouds(doc, [(120, 110, 0.8), (500, 70, 0.7)])
    stone = "#e8e0f0" if not night else "#6a6a9a"
    roof = "#8a6ad8" if not night else "#4a3a8a"
    doc.add(draw_parts(doc, [_hill([(-20, 640, "c"), (-20, 470), (320, 440), (660, 470), (660, 640, "c")],
                                   "#9ad08a" if not night else "#3a5a5a")]))
    parts = [part(rect(200, 260, 240, 200), stone)]
    for x, w, h in ((160, 70, 280), (410, 70, 280), (285, 70, 340)):
        parts.append(part(rect(x, 460 - h, w, h), stone))
    doc.add(draw_parts(doc, parts))
    for x, w, h in ((160, 70, 280), (410, 70, 280), (285, 70, 340)):
        doc.add(draw_parts(doc, [part(poly([(x - 10, 460 - h), (x + w / 2, 380 - h), (x + w + 10, 460 - h)]), roof)]) +
                stroke("M%.1f %d V%d" % (x + w / 2, 380 - h, 350 - h), OUTLINE, 3) +
                '<path d="M%.1f %d l24 8 l-24 8 z" fill="#f06a8a"/>' % (x + w / 2, 350 - h))
    lit = "#f8d870" if night else "#8ac8f0"
    doc.add("".join(part_rect for part_rect in (
        draw_parts(doc, [part(smooth([(x, y + 30, "c"), (x, y), (x + 12, y - 12), (x + 24, y), (x + 24, y + 30, "c")]), lit)])
        for x, y in ((183, 250), (433, 250), (308, 190), (260, 320), (356, 320)))))
    doc.add(draw_parts(doc, [part(smooth([(290, 460, "c"), (290, 400), (320, 376), (350, 400), (350, 460, "c")]), "#9a6a4a")]))


def bg_library(doc, wall, wood):
    doc.add('<rect x="0" y="0" width="640" height="640" fill="%s"/>' % wall)
    for x0 in (20, 330):
        doc.add(draw_parts(doc, [part(rect(x0, 40, 290, 420), wood)]))
        for row in range(4):
            y = 60 + row * 100
            doc.add('<rect x="%d" y="%d" width="250" height="80" fill="%s"/>' % (x0 + 20, y, shade(wood, 0.35)))
            x = x0 + 24
            k = 0
            while x < x0 + 260:
                w = 16 + (k * 7 + row * 3) % 14
                h = 56 + (k * 11 + row) % 22
                c = ["#e06a6a", "#6a9ad8", "#f0c050", "#7ac08a", "#b08ae0", "#f4e8d0"][(k + row + x0) % 6]
                doc.add(draw_parts(doc, [Part(rect(x, y + 80 - h, w, h), c, None, line=outline_for(c), line_w=3)]))
                x += w + 2
                k += 1
    doc.add('<rect x="0" y="460" width="640" height="180" fill="#a87a5a"/>')
    doc.add(stroke("M0 460 H640", OUTLINE, 5) + "".join(stroke("M0 %d H640" % y, shade("#a87a5a", 0.15), 3) for y in (520, 590)))
    rug = part(ellipse(320, 570, 220, 46), "#c84a5a", inner=stroke(ellipse(320, 570, 190, 34), "#f8d070", 5))
    doc.add(draw_parts(doc, [rug]))


# --- more props ------------------------------------------------------------------------------------------------

def pizza(doc, crust="#e8b060", topping="#e04a3a"):
    slice_ = part(smooth([(40, 60, "c"), (260, 60, "c"), (150, 290, "c")]), "#f8d870",
                  inner="".join(fill(circle(x, y, 16), topping) for x, y in ((110, 110), (180, 120), (150, 180), (140, 240))))
    crust_p = part(smooth([(30, 70, "c"), (150, 30), (270, 70, "c"), (150, 64)]), crust)
    draw(doc, [slice_, crust_p])


def burger(doc, bun="#e8a860"):
    parts = [part(smooth([(40, 230, "c"), (260, 230, "c"), (250, 270, "c"), (50, 270, "c")]), bun),
             part(rect(44, 196, 212, 36), "#7a4a30"),
             part(smooth([(30, 196, "c"), (80, 180), (150, 190), (220, 176), (270, 196, "c"), (150, 210)]), "#6ab85a"),
             part(rect(50, 176, 200, 18), "#f8d040"),
             part(smooth([(40, 176, "c"), (60, 90), (150, 60), (240, 90), (260, 176, "c")]), bun,
                  inner=dots("#fff4d0", 80, 90, 230, 150, 26, 3.5))]
    draw(doc, parts)


def rice_ball(doc, wrap="#2a3a3a"):
    ball = part(smooth([(150, 30, "c"), (270, 250, "c"), (30, 250, "c")], tension=1.4), "#ffffff")
    nori = part(rect(100, 180, 100, 80), wrap)
    draw(doc, [ball, nori])
    doc.add(fill(circle(126, 140, 6), OUTLINE) + fill(circle(174, 140, 6), OUTLINE) + stroke("M140 160 Q150 168 160 160", OUTLINE, 4) +
            fill(ellipse(112, 156, 10, 6), "#f4a0b0", 0.7) + fill(ellipse(188, 156, 10, 6), "#f4a0b0", 0.7))


def pancakes(doc, syrup="#c87a30"):
    parts = [part(ellipse(150, 260, 130, 24), "#f4f4f8")]
    for k in range(4):
        parts.append(part(ellipse(150, 230 - k * 34, 110, 28), "#e8b870"))
    parts.append(part(smooth([(50, 130), (150, 110), (250, 130), (240, 170), (220, 150), (200, 180, "c"), (180, 150), (120, 160),
                              (90, 190, "c"), (70, 150)]), syrup))
    parts.append(part(rect(130, 96, 40, 24), "#fff4b0"))
    draw(doc, parts)


def macarons(doc, a="#f4a0c0", b="#a8e0c8", c="#f8e090"):
    parts = []
    for (x, y, col) in ((90, 200, a), (210, 200, b), (150, 110, c)):
        parts += [part(ellipse(x, y + 22, 60, 24), col), part(rect(x - 54, y - 4, 108, 22), "#fff8f0"), part(ellipse(x, y - 10, 60, 24), col)]
    draw(doc, parts)


def cupcake(doc, icing="#f4b0d0", cup="#70b0e0"):
    case = part(smooth([(70, 170, "c"), (230, 170, "c"), (210, 280, "c"), (90, 280, "c")]), cup,
                inner="".join(stroke("M%d 170 L%d 280" % (x, x + (150 - x) * 0.15), shade(cup, 0.25), 3) for x in range(80, 230, 20)))
    top = part(smooth([(60, 176), (80, 110), (150, 60), (220, 110), (240, 176), (150, 190)]), icing,
               inner=dots("#ffffff", 80, 80, 230, 170, 24, 3))
    cherry = part(circle(150, 52, 18), "#e0304a")
    draw(doc, [case, top, cherry])


def candy(doc, colour="#f06090"):
    wrap = [part(poly([(30, 110), (90, 150), (30, 190)]), light(colour, 0.3)), part(poly([(270, 110), (210, 150), (270, 190)]),
                                                                                   light(colour, 0.3))]
    body = part(ellipse(150, 150, 70, 50), colour, inner="".join(stroke("M%d 90 L%d 210" % (x, x - 40), "#ffffff", 8, 0.7)
                                                                    for x in (120, 160, 200)))
    draw(doc, wrap + [body])


def watermelon(doc):
    rind = part("M30 80 A120 120 0 0 0 270 80 Z", "#5aa04a")
    flesh = part("M46 80 A104 104 0 0 0 254 80 Z", "#f06070",
                 inner="".join(fill(ellipse(x, y, 5, 8), "#3a2a2a") for x, y in ((100, 110), (150, 130), (200, 110), (130, 160), (170, 160))))
    draw(doc, [rind, flesh])


def apple(doc, colour="#e0404a"):
    body = part(smooth([(150, 90), (200, 60), (260, 110), (250, 210), (190, 270), (150, 256), (110, 270), (50, 210), (40, 110),
                        (100, 60)]), colour, inner=shine(100, 130, 14, 26, 0.5))
    leaf = part(smooth([(156, 80), (200, 30, "c"), (170, 80)]), "#5aa04a")
    draw(doc, [body, leaf])
    doc.add(stroke("M150 90 Q146 60 156 40", "#7a4a2a", 6))


def juice(doc, colour="#f8a040"):
    glass = part(smooth([(80, 60, "c"), (220, 60, "c"), (200, 290, "c"), (100, 290, "c")]), "#e8f4fc")
    drink = part(smooth([(86, 110, "c"), (214, 110, "c"), (200, 284, "c"), (100, 284, "c")]), colour)
    draw(doc, [glass, drink])
    doc.add(stroke("M180 20 L160 200", "#f06090", 10) + draw_parts(doc, [part(circle(214, 70, 26), "#f8e070",
                                                                             inner=stroke("M214 44 V96 M188 70 H240", "#ffffff", 3))]))


def hamster(doc, fur="#e8b070", belly="#fff4e0"):
    body = part(ellipse(150, 190, 110, 90), fur, inner=fill(ellipse(150, 220, 64, 50), belly))
    ears = [part(circle(76, 110, 22), fur), part(circle(224, 110, 22), fur)]
    draw(doc, ears + [body])
    doc.add(_face(150, 180, 1.1))


def bird(doc, colour="#70b0f0", belly="#fff4e0"):
    body = part(smooth([(60, 190), (90, 110), (160, 80), (220, 120), (250, 200), (200, 260), (110, 260)]), colour,
                inner=fill(ellipse(160, 210, 60, 40), belly))
    wing = part(smooth([(110, 170), (180, 150), (200, 210, "c"), (130, 220)]), shade(colour, 0.1))
    beak = part(poly([(230, 140), (270, 150), (232, 164)]), "#f8a040")
    draw(doc, [body, wing, beak])
    doc.add(fill(circle(200, 136, 7), OUTLINE) + fill(circle(202, 133, 2.5), "#ffffff"))


def fish_bowl(doc, fish="#f8a040"):
    bowl = part(circle(150, 170, 120), "#d8eefc", inner=fill("M30 160 H270 V300 H30 Z", "#8ac8f0", 0.6))
    draw(doc, [bowl])
    doc.add(draw_parts(doc, [part(ellipse(140, 200, 40, 24), fish), part(poly([(176, 200), (210, 178), (210, 222)]), fish)]) +
            fill(circle(120, 196, 4), OUTLINE) + stroke(ellipse(150, 54, 90, 14), OUTLINE, 5))


def turtle(doc, shell="#6ab05a"):
    head = part(circle(250, 170, 30), "#a8d890")
    legs = [part(ellipse(x, 230, 24, 18), "#a8d890") for x in (80, 210)]
    body = part(smooth([(40, 220, "c"), (60, 120), (150, 80), (240, 120), (260, 220, "c")]), shell,
                inner="".join(stroke(poly([(x - 24, y), (x, y - 20), (x + 24, y), (x, y + 20)]), shade(shell, 0.3), 3)
                              for x, y in ((110, 170), (150, 130), (190, 170))))
    draw(doc, legs + [head, body])
    doc.add(fill(circle(258, 164, 5), OUTLINE))


def panda(doc, ribbon="#e0405a"):
    ears = [part(circle(70, 70, 36), "#2a2a32"), part(circle(230, 70, 36), "#2a2a32")]
    head = part(ellipse(150, 150, 120, 100), "#ffffff")
    draw(doc, ears + [head])
    for x in (104, 196):
        doc.add(fill(ellipse(x, 150, 26, 34), "#2a2a32") + fill(circle(x, 146, 8), "#ffffff"))
    doc.add(fill(ellipse(150, 190, 14, 10), "#2a2a32") + stroke("M136 214 Q150 224 164 214", OUTLINE, 4) + bow(150, 262, ribbon, 1.2))


def duck(doc, colour="#f8d850"):
    body = part(smooth([(40, 200), (70, 150), (150, 150), (230, 140), (260, 200), (220, 270), (80, 270)]), colour)
    head = part(circle(180, 100, 56), colour)
    beak = part(smooth([(226, 104), (276, 110, "c"), (230, 128)]), "#f8a040")
    draw(doc, [body, head, beak])
    doc.add(fill(circle(196, 88, 7), OUTLINE) + fill(ellipse(160, 120, 12, 7), "#f4a0b0", 0.6))


def moon_prop(doc):
    doc.add(draw_parts(doc, [Part(_crescent(150, 150, 120, 200, 110, 100), "#fff0a0", shade("#fff0a0", 0.15), (-10, -8),
                                  line=outline_for("#fff0a0"))]) + fill(circle(70, 170, 5), OUTLINE) +
            stroke("M76 200 Q86 206 96 200", OUTLINE, 4))


def big_star(doc, colour="#f8d040"):
    draw(doc, [part(star(150, 156, 130, 58), colour, inner=shine(110, 110, 14, 24))])


def leaf(doc, colour="#e0883a"):
    body = part(smooth([(40, 260, "c"), (60, 120), (180, 40), (270, 30, "c"), (250, 160), (120, 250)]), colour,
                inner=stroke("M50 250 Q150 140 260 40", shade(colour, 0.3), 4))
    draw(doc, [body])


def mushroom(doc, cap="#e04a4a"):
    stem = part(smooth([(110, 170, "c"), (190, 170, "c"), (200, 280, "c"), (100, 280, "c")]), "#f4e8d0")
    top = part(smooth([(30, 180, "c"), (60, 70), (150, 30), (240, 70), (270, 180, "c"), (150, 170)]), cap,
               inner="".join(fill(circle(x, y, r), "#ffffff") for x, y, r in ((100, 100, 18), (190, 90, 14), (150, 140, 12), (230, 140, 10))))
    draw(doc, [stem, top])


def cactus(doc, pot="#e07a5a"):
    body = part(smooth([(120, 220, "c"), (120, 50), (150, 30), (180, 50), (180, 220, "c")]), "#6ab05a")
    arms = [part(smooth([(124, 150), (70, 150), (60, 90), (80, 80), (90, 120), (124, 124)]), "#6ab05a"),
            part(smooth([(176, 130), (230, 130), (240, 60), (220, 52), (210, 104), (176, 104)]), "#6ab05a")]
    pots = part(smooth([(80, 210, "c"), (220, 210, "c"), (200, 290, "c"), (100, 290, "c")]), pot)
    draw(doc, arms + [body, pots])
    doc.add(fill(star(150, 40, 16, 7), "#f490b0"))


def snowman(doc, scarf="#e04a4a"):
    draw(doc, [part(circle(150, 220, 74), "#ffffff"), part(circle(150, 100, 54), "#ffffff")])
    doc.add(fill(circle(132, 92, 6), OUTLINE) + fill(circle(168, 92, 6), OUTLINE) + '<path d="M150 104 l34 8 l-34 8 z" fill="#f08a3a"/>' +
            stroke("M104 148 Q150 166 196 148", scarf, 16) + "".join(fill(circle(150, y, 7), OUTLINE) for y in (200, 236)))


def paw(doc, colour="#f490b0"):
    doc.add(fill(ellipse(150, 190, 64, 54), colour) + "".join(fill(ellipse(x, y, 24, 30), colour) for x, y in ((70, 100), (120, 60),
                                                                                                              (180, 60), (230, 100))))


def sticker(doc, d, colour, extra=""):
    """A sticker: the shape with a thick white border and a soft shadow, like a die-cut sticker."""
    doc.add('<path d="%s" fill="#000000" fill-opacity="0.12" transform="translate(6 8)"/>' % d +
            '<path d="%s" fill="#ffffff" stroke="#ffffff" stroke-width="22" stroke-linejoin="round"/>' % d +
            '<path d="%s" fill="#ffffff" stroke="#d8d4e0" stroke-width="2" stroke-linejoin="round"/>' % d)
    # a shape of several round pieces keeps one outline round the outside
    doc.add(merged(doc, d, colour) + extra)


def crown_sticker(doc, colour="#f8d040"):
    sticker(doc, smooth([(40, 160, "c"), (30, 50, "c"), (80, 100, "c"), (100, 30, "c"), (120, 100, "c"), (160, 50, "c"),
                         (150, 160, "c")]), colour, fill(circle(95, 135, 10), "#e04a6a"))


def bolt_sticker(doc, colour="#f8d040"):
    sticker(doc, poly([(110, 20), (50, 110), (96, 110), (80, 180), (150, 80), (104, 80), (130, 20)]), colour)


def paw_sticker(doc, colour="#f490b0"):
    d = ellipse(100, 124, 42, 36) + " " + " ".join(ellipse(x, y, 15, 19) for x, y in ((46, 66), (80, 38), (120, 38), (154, 66)))
    sticker(doc, d, colour)


def smile_sticker(doc, colour="#f8d040"):
    sticker(doc, circle(100, 100, 80), colour, fill(ellipse(74, 80, 9, 14), OUTLINE) + fill(ellipse(126, 80, 9, 14), OUTLINE) +
            stroke("M60 116 Q100 156 140 116", OUTLINE, 7))


def butterfly_sticker(doc, colour="#80b0f0"):
    d = " ".join([ellipse(62, 70, 46, 40), ellipse(138, 70, 46, 40), ellipse(70, 136, 32, 30), ellipse(130, 136, 32, 30)])
    sticker(doc, d, colour, fill(ellipse(100, 104, 10, 60), OUTLINE) + fill(circle(62, 70, 14), "#ffffff", 0.6) +
            fill(circle(138, 70, 14), "#ffffff", 0.6))


def flower_sticker(doc, colour="#f490b0"):
    d = " ".join(circle(100 + 44 * math.cos(math.radians(a)), 100 + 44 * math.sin(math.radians(a)), 38) for a in range(0, 360, 72))
    sticker(doc, d, colour, fill(circle(100, 100, 30), "#f8d040"))


# --- home, party, school --------------------------------------------------------------------------------------------

def chair(doc, colour="#c89a6a", cushion="#f490b0"):
    parts = [part(rect(60, 40, 180, 150), colour, inner=stroke("M100 60 V180 M150 60 V180 M200 60 V180", shade(colour, 0.3), 4)),
             part(rect(60, 270, 16, 30), colour), part(rect(224, 270, 16, 30), colour),
             part(rect(40, 180, 220, 30), colour), part(rect(60, 210, 20, 90), colour), part(rect(220, 210, 20, 90), colour),
             part(ellipse(150, 180, 100, 20), cushion)]
    draw(doc, parts)


def lamp(doc, shade_colour="#f8e0a0"):
    draw(doc, [part(rect(140, 150, 20, 150), "#c89a6a"), part(ellipse(150, 300, 70, 16), "#9a6a4a"),
               part(smooth([(70, 160, "c"), (110, 40, "c"), (190, 40, "c"), (230, 160, "c")]), shade_colour,
                    inner=stripes(light(shade_colour, 0.4), 60, 160, 30, 10))])


def wall_clock(doc, colour="#f06a6a"):
    draw(doc, [part(circle(150, 150, 130), colour), part(circle(150, 150, 104), "#ffffff")])
    doc.add("".join(fill(circle(150 + 88 * math.cos(math.radians(a)), 150 + 88 * math.sin(math.radians(a)), 6), OUTLINE)
                    for a in range(0, 360, 30)) + stroke("M150 150 V84 M150 150 L196 172", OUTLINE, 8) + fill(circle(150, 150, 9), colour))


def teacup(doc, colour="#ffffff", pattern="#f490b0"):
    draw(doc, [part(ellipse(150, 250, 130, 30), colour),
               part(smooth([(40, 110, "c"), (260, 110, "c"), (230, 230), (150, 250), (70, 230)]), colour,
                    inner=dots(pattern, 50, 130, 250, 240, 30, 6))])
    doc.add(stroke("M250 140 q46 0 40 44 q-6 36 -52 30", OUTLINE, 14) + stroke("M250 140 q46 0 40 44 q-6 36 -52 30", colour, 7) +
            stroke(ellipse(150, 110, 110, 16), OUTLINE, 5) + fill(ellipse(150, 110, 104, 12), "#c88a5a") +
            stroke("M120 70 q-10 -20 0 -40 M170 70 q-10 -20 0 -40", "#c8c8d0", 5))


def cushion(doc, colour="#f8c0d0"):
    draw(doc, [part(smooth([(30, 40, "c"), (150, 60), (270, 40, "c"), (250, 150), (270, 260, "c"), (150, 240), (30, 260, "c"),
                            (50, 150)]), colour, inner=fill(heart(150, 150, 40), "#ffffff", 0.7))])


def mirror(doc, frame="#e8c050"):
    draw(doc, [part(ellipse(150, 170, 110, 150), frame), part(ellipse(150, 170, 86, 126), "#d8eefc",
                                                               inner=stroke("M90 120 L130 80 M100 170 L170 100", "#ffffff", 8, 0.8))])
    doc.add(bow(150, 30, "#f06090", 1.2))


def candles(doc, colour="#f8f0e0"):
    for x, h in ((90, 160), (160, 200), (220, 130)):
        draw(doc, [part(rect(x - 22, 300 - h, 44, h), colour)])
        doc.add(draw_parts(doc, [part(smooth([(x, 300 - h - 50), (x + 12, 300 - h - 16), (x, 300 - h - 6), (x - 12, 300 - h - 16)]),
                                      "#f8b040")]) + stroke("M%d %d v-10" % (x, 300 - h), OUTLINE, 3))


def picture_frame(doc, colour="#c89a6a"):
    draw(doc, [part(rect(30, 40, 240, 220), colour), part(rect(56, 66, 188, 168), "#bfe4f8",
                                                          inner=fill(smooth([(56, 234), (120, 150), (170, 200), (210, 160), (244, 234)]),
                                                                     "#8ac87a") + fill(circle(200, 110, 18), "#f8e070"))])


def gift(doc, box="#f06090", ribbon="#f8d040"):
    draw(doc, [part(rect(50, 130, 200, 150), box, inner='<rect x="135" y="130" width="30" height="150" fill="%s"/>' % ribbon),
               part(rect(36, 100, 228, 40), box, inner='<rect x="135" y="100" width="30" height="40" fill="%s"/>' % ribbon)])
    doc.add(bow(150, 96, ribbon, 2.0))


def party_hat(doc, colour="#70b0f0"):
    draw(doc, [part(smooth([(50, 280, "c"), (150, 40, "c"), (250, 280, "c"), (150, 296)]), colour,
                    inner=dots("#ffffff", 60, 60, 250, 290, 34, 7) + stripes("#f8d040", 200, 214, 80, 10))])
    doc.add(draw_parts(doc, [part(circle(150, 36, 24), "#f06090")]))


def confetti(doc):
    cols = ["#f06090", "#70b0f0", "#f8d040", "#7ac08a", "#b08ae0"]
    for i in range(28):
        x, y = 30 + (i * 97) % 240, 30 + (i * 61) % 240
        c = cols[i % 5]
        if i % 3 == 0:
            doc.add(fill(circle(x, y, 9), c) + stroke(circle(x, y, 9), outline_for(c), 2.5))
        else:
            doc.add('<rect x="%d" y="%d" width="12" height="24" rx="3" fill="%s" stroke="%s" stroke-width="2.5" '
                    'transform="rotate(%d %d %d)"/>' % (x - 6, y - 12, c, outline_for(c), (i * 41) % 180, x, y))


def bunting(doc):
    cols = ["#f06090", "#70b0f0", "#f8d040", "#7ac08a", "#b08ae0"]
    doc.add(stroke("M10 40 Q200 110 390 40", OUTLINE, 5))
    for k in range(6):
        t = (k + 0.5) / 6.0
        x = 10 + 380 * t
        y = 40 + 70 * 4 * t * (1 - t) * 0.9
        draw(doc, [part(poly([(x - 26, y - 4), (x + 26, y - 4), (x, y + 60)]), cols[k % 5])])


def trophy(doc, colour="#f0c840"):
    draw(doc, [part(rect(100, 250, 100, 40), "#8a5a3a"), part(rect(130, 200, 40, 56), colour),
               part(smooth([(60, 50, "c"), (240, 50, "c"), (220, 150), (150, 210), (80, 150)]), colour,
                    inner=fill(star(150, 110, 32, 14), light(colour, 0.5)))])
    doc.add(stroke("M66 70 q-50 0 -40 50 q10 40 60 34 M234 70 q50 0 40 50 q-10 40 -60 34", OUTLINE, 12) +
            stroke("M66 70 q-50 0 -40 50 q10 40 60 34 M234 70 q50 0 40 50 q-10 40 -60 34", colour, 6))


def balloon_bunch(doc):
    cols = [("#f06a6a", 100, 90), ("#70b0f0", 190, 80), ("#f8d050", 150, 150), ("#b08ae0", 230, 160)]
    for c, x, y in cols:
        doc.add(stroke("M%d %d Q%d %d 160 370" % (x, y + 56, x, y + 160), "#8a8a90", 2.5))
    for c, x, y in cols:
        draw(doc, [part(ellipse(x, y, 46, 56), c, inner=shine(x - 16, y - 24, 9, 15, 0.6))])


def popper(doc, colour="#f06090"):
    draw(doc, [part(smooth([(40, 270, "c"), (170, 150, "c"), (200, 180, "c"), (70, 290, "c")]), colour,
                    inner=stripes("#ffffff", 150, 300, 40, 12))])
    for i, (x, y) in enumerate(((210, 120), (250, 150), (230, 80), (270, 100), (190, 60))):
        c = ["#f8d040", "#70b0f0", "#7ac08a", "#b08ae0", "#f06090"][i]
        doc.add(stroke("M200 140 L%d %d" % (x, y), c, 6) + fill(star(x, y, 12, 5), c))


def pencil(doc, colour="#f8d040"):
    doc.add('<g transform="rotate(-35 150 150)">' + draw_parts(doc, [
        part(rect(40, 126, 200, 48), colour, inner=stroke("M40 142 H240 M40 158 H240", shade(colour, 0.25), 3)),
        part(rect(16, 126, 30, 48), "#f4a0b0"), part(poly([(240, 126), (290, 150), (240, 174)]), "#f4d8b0")]) +
        fill(poly([(276, 143), (290, 150), (276, 157)]), OUTLINE) + '</g>')


def notebook(doc, colour="#70b0f0"):
    draw(doc, [part(rect(60, 30, 190, 250), colour, inner=fill(rect(90, 70, 130, 50), "#ffffff") +
                    stroke("M100 90 H210 M100 106 H180", "#c8c8d0", 4))])
    doc.add("".join(stroke("M50 %d h24" % y, "#8a8a90", 6) for y in range(50, 280, 30)))


def globe(doc):
    draw(doc, [part(rect(110, 270, 80, 20), "#9a6a4a"), part(circle(150, 140, 110), "#70b0f0",
                                                             inner=fill(smooth([(80, 80), (140, 70), (150, 130), (100, 170), (70, 130)]),
                                                                        "#7ac08a") +
                                                             fill(smooth([(170, 150), (230, 140), (220, 210), (180, 220)]), "#7ac08a"))])
    doc.add(stroke("M150 250 V270", OUTLINE, 8) + stroke("M40 140 A110 110 0 0 0 150 250", "#c8a060", 8))


def school_bag(doc, colour="#e04a4a"):
    draw(doc, [part(smooth([(60, 80, "c"), (240, 80, "c"), (250, 290, "c"), (50, 290, "c")]), colour),
               part(smooth([(56, 84, "c"), (244, 84, "c"), (240, 180), (150, 200), (60, 180)]), shade(colour, 0.1))])
    doc.add(stroke("M110 80 Q150 20 190 80", OUTLINE, 14) + stroke("M110 80 Q150 20 190 80", shade(colour, 0.2), 7) +
            '<rect x="136" y="170" width="28" height="24" rx="4" fill="#e8d070" stroke="%s" stroke-width="3"/>' % OUTLINE)


def bell(doc, colour="#f0c840"):
    draw(doc, [part(smooth([(50, 240, "c"), (80, 200), (80, 100), (150, 50), (220, 100), (220, 200), (250, 240, "c")]), colour,
                    inner=shine(110, 120, 12, 30)), part(circle(150, 260, 22), shade(colour, 0.2))])
    doc.add(stroke("M150 50 V26", OUTLINE, 8) + bow(150, 40, "#e0405a", 1.2))


def eraser(doc, colour="#f4a0b0"):
    doc.add('<g transform="rotate(-20 150 150)">' + draw_parts(doc, [part(rect(40, 100, 220, 100), "#ffffff"),
                                                                   part(rect(40, 100, 110, 100), colour,
                                                                        inner=fill(heart(95, 150, 20), "#ffffff"))]) + '</g>')


def ruler(doc, colour="#f8e070"):
    doc.add('<g transform="rotate(-30 150 150)">' + draw_parts(doc, [
        part(rect(0, 120, 300, 60), colour, inner="".join(stroke("M%d 120 v%d" % (x, 26 if x % 50 == 0 else 14), OUTLINE, 3)
                                                          for x in range(20, 300, 10)))]) + '</g>')


def crayons(doc):
    for k, c in enumerate(("#e04a4a", "#f8a040", "#f8d040", "#5aa06a", "#4a8ad8")):
        x = 50 + k * 50
        draw(doc, [part(rect(x - 18, 100, 36, 190), c, inner=stroke("M%d 140 h36 M%d 250 h36" % (x - 18, x - 18), "#ffffff", 4)),
                   part(poly([(x - 18, 102), (x, 50), (x + 18, 102)]), c)])


def hand_heart(fill_doc, line_doc):
    """Two curled fingers meeting as a heart above the palm."""
    groups = _hand_groups([_finger(120, 200, 84, 110, 30), _finger(180, 200, 216, 110, 30)],
                          [(80, 200), (220, 200), (230, 300, "c"), (70, 300, "c")])
    draw_split(fill_doc, line_doc, groups, extra_lines=stroke("M150 230 V296", OUTLINE, 3))


def hand_open(fill_doc, line_doc):
    fingers = [_finger(x, 180, x + (x - 150) * 0.35, 60, 30) for x in (96, 132, 168, 204)]
    groups = _hand_groups(fingers + [_finger(60, 240, 26, 170, 32)], [(70, 170), (230, 170), (236, 300, "c"), (66, 300, "c")])
    draw_split(fill_doc, line_doc, groups)


# --- more bubbles --------------------------------------------------------------------------------------------------

def bubble_whisper(doc, colour):
    """A soft bubble drawn with a dashed line, for a whisper: 360 x 250."""
    body = ("M64 10 H296 Q350 10 350 64 V136 Q350 190 296 190 H250 L290 238 L204 190 H64 Q10 190 10 136 V64 "
            "Q10 10 64 10 Z")
    doc.add('<path d="%s" fill="%s"/>' % (body, colour) +
            '<path d="%s" fill="none" stroke="%s" stroke-width="5" stroke-dasharray="14 10" stroke-linecap="round"/>'
            % (body, OUTLINE))


def bubble_square(doc, colour):
    """A square-cornered speech box with a straight tail: 380 x 250."""
    body = "M12 12 H368 V188 H130 L70 240 L84 188 H12 Z"
    _bubble(doc, body, colour)


def bubble_caption(doc, colour):
    """A plain caption box with a shadow and a tab at the top: 400 x 200."""
    doc.add('<rect x="22" y="30" width="368" height="160" fill="#000000" fill-opacity="0.15"/>')
    _bubble(doc, rect(12, 20, 368, 160), colour)
    doc.add(draw_parts(doc, [part(rect(30, 8, 90, 24), shade(colour, 0.25))]))


def bubble_board(doc, colour):
    """A sign board on a post: 400 x 340; the text sits on the board."""
    doc.add(draw_parts(doc, [part(rect(186, 190, 28, 146), "#9a6a4a")]))
    _bubble(doc, smooth([(14, 20, "c"), (386, 20, "c"), (386, 200, "c"), (14, 200, "c")]), colour)
    doc.add(fill(circle(40, 44, 7), "#9a9aa6") + fill(circle(360, 44, 7), "#9a9aa6"))


def bubble_heart(doc, colour):
    """A heart-shaped bubble: 400 x 340."""
    _bubble(doc, heart(200, 170, 188), colour)


def bubble_scroll(doc, colour):
    """A paper scroll with rolled ends: 420 x 220."""
    body = Part(rect(40, 30, 340, 160), colour, shade(colour, 0.1), (-6, -6), line=OUTLINE, line_w=BUBBLE_LINE)
    rolls = [Part(smooth([(20, 20, "c"), (60, 20, "c"), (60, 200, "c"), (20, 200, "c")]), shade(colour, 0.15), None,
                  line=OUTLINE, line_w=BUBBLE_LINE),
             Part(smooth([(360, 20, "c"), (400, 20, "c"), (400, 200, "c"), (360, 200, "c")]), shade(colour, 0.15), None,
                  line=OUTLINE, line_w=BUBBLE_LINE)]
    doc.add(draw_parts(doc, [body] + rolls))


def bubble_wobbly(doc, colour):
    """A shaky outline for a nervous voice: 380 x 260."""
    pts = []
    for i in range(48):
        a = 2 * math.pi * i / 48
        wob = 1 + 0.03 * math.sin(i * 2.7)
        pts.append((190 + 172 * wob * math.cos(a), 110 + 96 * wob * math.sin(a)))
    d = smooth(pts)
    _bubble(doc, d, colour)
    _bubble(doc, circle(80, 230, 14), colour)


def moon_sticker(doc, colour="#f8e070"):
    sticker(doc, _crescent(100, 100, 80, 140, 70, 66), colour, fill(star(150, 140, 14, 6), "#ffffff"))


def cloud_sticker(doc, colour="#ffffff"):
    d = " ".join(circle(x, y, r) for x, y, r in ((60, 120, 40), (100, 90, 52), (146, 116, 40))) + " " + ellipse(102, 136, 74, 28)
    sticker(doc, d, colour, fill(circle(84, 124, 5), OUTLINE) + fill(circle(120, 124, 5), OUTLINE) +
            stroke("M92 140 Q102 148 112 140", OUTLINE, 4))
