"""The photo screen's art: backgrounds, props and speech bubbles, in the figures' style (flat shapes with
soft two-tone shading lit from the upper left and the shared dark outline).

Every function draws into a Doc whose canvas is the piece's own size (y down). Skin-tinted props draw
their skin in the configured base skin colour into one doc and its outline into another, like the body."""

import math

from svg import *
from figure import SKIN, SKIN_SHADE, SKIN_DEEP
from clothes import part, dots, stripes, bow, frange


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
