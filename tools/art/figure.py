"""The figure: body measurements every piece is fitted to, and the body itself.

Canvas 512 x 1024, y down, the character origin at (256, 512). The figure stands about 920 px tall:
crown at y 84, chin 297, shoulders 345, waist 490, hips 566, knees 790, ankles 950, soles 1004.
Skin is drawn in the configured base skin colour with its shadow tone, so a skin colour offset
retints it; the outline is a separate, untinted image."""

import math

from svg import *

# Configured base colours (the art is drawn in them; colour tables hold offsets from them).
SKIN = "#e2ac8a"
SKIN_SHADE = "#ca8a70"
SKIN_DEEP = "#b87660"
HAIR = "#9a6440"
HAIR_SHADE = "#704228"
HAIR_LIGHT = "#c49264"
HAIR_DEEP = "#5a3420"

# --- landmarks -------------------------------------------------------------------------------------
CROWN_Y = 84
EYE_Y = 208
MOUTH_Y = 258
CHIN_Y = 297
SHOULDER_Y = 345
WAIST_Y = 490
HIP_Y = 566
CROTCH_Y = 618
KNEE_Y = 790
ANKLE_Y = 950
SOLE_Y = 1004

# Right half of the head, from the crown down to the chin (left is the mirror image).
HEAD_R = [(256, 84), (304, 91), (340, 116), (357, 156), (359, 200), (351, 240), (331, 270), (298, 290),
          (256, 297)]
HEAD = symmetric(HEAD_R)

EAR_R = [(346, 200), (362, 190), (374, 200), (373, 222), (362, 240), (346, 242)]
ELF_EAR_R = [(346, 196), (376, 174), (410, 140, "c"), (392, 190), (376, 226), (360, 242), (346, 242)]

NECK = [(234, 262, "c"), (278, 262, "c"), (279, 300), (283, 334, "c"), (229, 334, "c"), (233, 300)]

# The body from the neck down, legs and feet included (arms are separate, drawn over it).
BODY_R = [(256, 322), (281, 326), (304, 334), (328, 342), (346, 360), (348, 388), (334, 410), (328, 440),
          (314, 470), (307, 492), (313, 530), (330, 566), (336, 600), (335, 640), (329, 720), (320, 790),
          (322, 842), (315, 900), (306, 950), (313, 972), (318, 992), (308, 1004), (287, 1004), (273, 997),
          (272, 978), (276, 950), (280, 900), (277, 846), (281, 792), (279, 720), (272, 662), (263, 626),
          (256, 620)]
BODY = symmetric(BODY_R)

# Right arm, hand included (the left is its mirror image).
ARM_R = [(318, 352), (340, 345), (357, 358), (365, 384), (369, 432), (372, 492), (380, 552), (384, 610),
         (391, 634), (394, 662), (387, 686), (374, 695), (362, 690), (357, 672), (350, 660), (350, 640),
         (358, 612), (350, 554), (342, 498), (335, 444), (330, 410), (322, 382)]

# The arms hang a little away from the body (an A pose), so skirts and wide tops have room between
# arm and hip: every arm measurement is turned about the shoulder by the same angle.
ARM_PIVOT = (344, 362)
ARM_ANGLE = -8.0


def _turn(points):
    a = math.radians(ARM_ANGLE)
    ca, sa = math.cos(a), math.sin(a)
    px, py = ARM_PIVOT
    out = []
    for p in points:
        dx, dy = p[0] - px, p[1] - py
        if dy <= 0:  # the shoulder cap stays where it joins the body
            out.append(p)
            continue
        out.append((px + dx * ca - dy * sa, py + dx * sa + dy * ca) + tuple(p[2:]))
    return out


ARM_R = _turn(ARM_R)
ARM_L = mirror(ARM_R)

def leg_x(y, side, grow=0.0):
    """Outer and inner x of a leg at height y (side 1 = right on the canvas), grown by grow."""
    outer = [(336, 600), (335, 640), (329, 720), (320, 790), (322, 842), (315, 900), (306, 950)]
    inner = [(256, 620), (263, 626), (272, 662), (279, 720), (281, 792), (277, 846), (280, 900), (276, 950)]

    def at(line, yy):
        for a, b in zip(line, line[1:]):
            if a[1] <= yy <= b[1]:
                t = (yy - a[1]) / float(b[1] - a[1])
                return a[0] + (b[0] - a[0]) * t
        return line[0][0] if yy < line[0][1] else line[-1][0]

    o, i = at(outer, y) + grow, at(inner, y) - grow
    if side < 0:
        return 2 * CX - o, 2 * CX - i
    return o, i


ARM_INNER_R = _turn([(322, 382), (330, 410), (335, 444), (342, 498), (350, 554), (358, 612)])
ARM_OUTER_R = _turn([(340, 345), (357, 358), (365, 384), (369, 432), (372, 492), (380, 552), (384, 610)])
FOOT_R = [(306, 950), (313, 972), (318, 992), (308, 1004), (287, 1004), (273, 997), (272, 978), (276, 950)]


def _interp(line, y):
    for a, b in zip(line, line[1:]):
        if a[1] <= y <= b[1]:
            t = (y - a[1]) / float(b[1] - a[1])
            return a[0] + (b[0] - a[0]) * t
    return line[0][0] if y < line[0][1] else line[-1][0]


def arm_outer_x(y):
    """x of the right arm's outer edge at height y."""
    return _interp(ARM_OUTER_R, y)


def arm_inner_x(y):
    """x of the right arm's inner edge at height y (large above the armpit, where it does not limit)."""
    if y < ARM_INNER_R[0][1]:
        return 1e9
    for a, b in zip(ARM_INNER_R, ARM_INNER_R[1:]):
        if a[1] <= y <= b[1]:
            t = (y - a[1]) / float(b[1] - a[1])
            return a[0] + (b[0] - a[0]) * t
    return ARM_INNER_R[-1][0]


def side_x(y, grow=0.0):
    """Right edge of a garment's body at height y: the torso grown by grow, but never over the arm."""
    return min(CX + torso_x(y, grow), arm_inner_x(y) - 1.5)


def torso_x(y, grow=0.0):
    """Half-width of the torso at height y (from the neck base to the hips), grown by grow."""
    side = [(281, 326), (304, 334), (328, 342), (346, 360), (348, 388), (334, 410), (328, 440), (314, 470),
            (307, 492), (313, 530), (330, 566), (336, 600)]
    for a, b in zip(side, side[1:]):
        if a[1] <= y <= b[1]:
            t = (y - a[1]) / float(b[1] - a[1])
            return a[0] + (b[0] - a[0]) * t - CX + grow
    return (side[0][0] if y < side[0][1] else side[-1][0]) - CX + grow


def body(fill_doc, line_doc, ears="round"):
    """The body: skin parts in base colours into fill_doc, their outlines into line_doc."""
    ear = ELF_EAR_R if ears == "elf" else EAR_R
    ear_r = smooth(ear)
    ear_l = smooth(mirror(ear))
    ear_inner = ('<path d="%s" fill="none" stroke="%s" stroke-width="4" stroke-linecap="round"/>'
                 % ("M356 204 Q366 210 362 228" if ears != "elf" else "M358 204 Q384 178 396 160", SKIN_DEEP))
    ear_inner_l = ear_inner.replace('d="M356 204 Q366 210 362 228"', 'd="M156 204 Q146 210 150 228"').replace(
        'd="M358 204 Q384 178 396 160"', 'd="M154 204 Q128 178 116 160"')

    knees = "".join(stroke("M%.0f %.0f q10 6 20 0" % (x, KNEE_Y + 6), SKIN_SHADE, 3) for x in (224, 292))
    collar = stroke("M236 346 Q246 352 254 350 M276 346 Q266 352 258 350", SKIN_SHADE, 3)
    neck_shadow = fill("M228 262 H284 V300 Q256 318 228 300 Z", SKIN_SHADE)

    groups = [
        [Part(ear_r, SKIN, SKIN_SHADE, (-6, 0), inner=ear_inner),
         Part(ear_l, SKIN, SKIN_SHADE, (-6, 0), inner=ear_inner_l)],
        [Part(smooth(NECK), SKIN, SKIN_SHADE, (-8, 0), inner=neck_shadow),
         Part(smooth(BODY), SKIN, SKIN_SHADE, (-11, 0), inner=knees + collar)],
        [Part(smooth(ARM_L), SKIN, SKIN_SHADE, (-9, 0))],
        [Part(smooth(ARM_R), SKIN, SKIN_SHADE, (-9, 0))],
        [Part(smooth(HEAD), SKIN, SKIN_SHADE, (-14, -4))],
    ]
    nose = stroke("M252 240 Q257 244 262 240", "#8a5040", 3.5)
    fx, fy = _turn([(372, 670)])[0]
    fingers = "".join([stroke("M%.1f %.1f q6 11 5 22" % (fx, fy), OUTLINE, 2.5),
                       stroke("M%.1f %.1f q-6 11 -5 22" % (2 * CX - fx, fy), OUTLINE, 2.5)])
    draw_split(fill_doc, line_doc, groups, extra_lines=nose + fingers)


def undersuit(doc):
    """Plain light underwear drawn with the body, untinted, so a figure without clothes is dressed."""
    c = "#f4f1ec"
    sh = "#d9d3cc"
    ln = outline_for(c)
    # A bandeau that starts below every sleeveless top's neckline, so none shows it at the sides.
    ys = [404, 420, 445, 470, 492]
    top = symmetric([(256, 400)] + [(side_x(y, -1.5), y) for y in ys[:-1]] + [(side_x(500, 0), 500, "c"),
                                                                               (256, 502)])
    straps = (stroke("M%.0f 404 L%.0f 336" % (CX + 36, CX + 42), ln, 5) +
              stroke("M%.0f 404 L%.0f 336" % (CX - 36, CX - 42), ln, 5))
    o, i = leg_x(640, 1, 2.5)
    shorts_r = [(256, 488), (side_x(490, 1.5), 490), (side_x(530, 2), 530), (side_x(566, 2.5), 566),
                (o, 640, "c"), ((o + i) / 2, 643), (i, 640, "c"), (262, 630), (256, 628, "c")]
    parts = [Part(smooth(symmetric(shorts_r)), c, sh, (-9, 0), line=ln),
             Part(smooth(top), c, sh, (-9, 0), line=ln)]
    doc.add(straps + draw_parts(doc, parts))
