"""Hair: front styles (crown and fringe over the face, with a back piece behind the head where the
style has volume there) and back styles (length behind the body, some with locks over the shoulders in
front). Hair is drawn in the configured base hair colour with its shadow and shine tones; outlines and
hair ties are separate untinted images."""

import math

from svg import *
from figure import HAIR, HAIR_SHADE, HAIR_LIGHT, HAIR_DEEP, CX

SHIFT = (-9, -11)  # the lit copy moves up-left: shadow under the locks and down the right side


def _shine(y=112, spread=80, width=11):
    """The shine band across the crown, broken into strokes so it reads as strands."""
    return ('<path d="M%.1f %.1f Q%.1f %.1f %.1f %.1f" fill="none" stroke="%s" stroke-width="%.1f" '
            'stroke-linecap="round" stroke-dasharray="30 9 18 9" stroke-opacity="0.9"/>'
            % (CX - spread, y + 14, CX, y - 34, CX + spread, y + 14, HAIR_LIGHT, width))


def _strands(paths, colour=HAIR_SHADE, width=3.2):
    return "".join(stroke(d, colour, width) for d in paths)


class Style:
    def __init__(self, name, front=None, front_more=(), back=(), front_inner="", back_inner="",
                 ties_front="", ties_back="", over_front=()):
        self.name = name
        self.front = front            # the main front shape (closed points), or None
        self.front_more = list(front_more)  # more front shapes, drawn behind the main one
        self.over_front = list(over_front)  # front shapes drawn over the main one (locks over shoulders)
        self.back = list(back)        # back shapes, back to front
        self.front_inner = front_inner
        self.back_inner = back_inner
        self.ties_front = ties_front  # untinted: hair ties and ribbons on the front layer
        self.ties_back = ties_back


def _parts(shapes, inner=""):
    return [[Part(smooth(s), HAIR, HAIR_SHADE, SHIFT, inner=inner)] for s in shapes]


def draw_front(fill_doc, line_doc, style):
    groups = _parts(style.front_more)
    if style.front:
        groups += [[Part(smooth(style.front), HAIR, HAIR_SHADE, SHIFT, inner=style.front_inner)]]
    groups += _parts(style.over_front, style.front_inner)
    draw_split(fill_doc, line_doc, groups)


def draw_back(fill_doc, line_doc, style):
    draw_split(fill_doc, line_doc, _parts(style.back, style.back_inner))


# --- front styles ----------------------------------------------------------------------------------

def _fringe(tips, notches, x0=338, x1=174, pointed=True):
    """A fringe edge from the right temple to the left: alternating tips (low) and notches (high)."""
    n = len(tips)
    pts = []
    for i in range(n):
        t = (i + 0.5) / n
        x = x0 + (x1 - x0) * t
        pts.append((x, tips[i], "c") if pointed else (x, tips[i]))
        if i < n - 1:
            xn = x0 + (x1 - x0) * (i + 1.0) / n
            pts.append((xn, notches[i]))
    return pts


CROWN_R = [(256, 58), (312, 63), (354, 89), (380, 130), (389, 180)]
CROWN_L = mirror(list(reversed(CROWN_R)))  # from the left temple up to the top centre


def _front_full(right_side, fringe, left_side):
    """Closed front shape: top centre, down the right outside, up the right lock's inside, the fringe
    to the left, down and up the left lock, back to the top."""
    return CROWN_R[1:] + right_side + fringe + left_side + CROWN_L[:-1] + [CROWN_R[0]]


def _lock_r(bottom, tip_x=372, outer=389, inner=350, temple=(338, 166)):
    """Right side lock: down the outside to a tip at bottom, back up the inside to the temple."""
    mid = (180 + bottom) / 2.0
    return [(outer, 230 if bottom > 230 else (180 + bottom) / 2), (outer - 4, bottom - 16),
            (tip_x, bottom, "c"), (inner + 4, bottom - 24), (inner, mid), (inner - 4, 200),
            (temple[0], temple[1], "c")]


def _lock_l(bottom, **kw):
    return mirror(list(reversed(_lock_r(bottom, **kw))))


def front_styles():
    styles = []

    # Bob: blunt fringe, straight sides to the jaw, full back to the nape.
    # blunt: shallow notches between softly rounded strand ends
    fringe = _fringe([164, 166, 165, 167, 165, 166, 164], [157, 158, 157, 157, 158, 157], pointed=False)
    front = _front_full(_lock_r(300), fringe, _lock_l(300))
    strands = _strands(["M256 70 Q236 100 226 150", "M256 70 Q276 100 286 150", "M300 74 Q334 110 320 150",
                        "M212 74 Q178 110 192 150", "M360 150 Q372 220 370 280", "M152 150 Q140 220 142 280"])
    back = symmetric([(256, 66), (322, 72), (370, 104), (396, 160), (401, 232), (398, 290), (388, 316),
                      (360, 322), (318, 310), (256, 304)])
    styles.append(Style("Bob", front, back=[back], front_inner=_shine() + strands,
                        back_inner=_strands(["M380 200 Q392 260 380 310", "M132 200 Q120 260 132 310"])))

    # Side sweep: a long fringe swept to the right, short sides that leave the ears free.
    front = (CROWN_R[1:] + [(386, 176), (378, 196, "c"), (364, 186), (356, 168, "c"), (346, 182, "c"),
                           (334, 152), (322, 178, "c"), (306, 146), (290, 170, "c"), (270, 132), (236, 112),
                           (204, 112), (178, 128), (166, 160), (158, 194, "c"), (146, 178)]
             + CROWN_L[1:-1] + [CROWN_R[0]])
    strands = _strands(["M214 72 Q280 96 322 176", "M198 86 Q270 110 290 168", "M240 66 Q306 84 344 176",
                        "M160 120 Q158 150 160 186"])
    back = symmetric([(256, 64), (320, 70), (366, 100), (388, 150), (386, 220), (368, 262), (330, 280),
                      (256, 284)])
    styles.append(Style("SideSweep", front, back=[back], front_inner=_shine(108) + strands))

    # Curtain: parted in the middle, swinging to the chin; long back to the shoulders.
    right = [(389, 180), (388, 236), (382, 282), (370, 300, "c"), (356, 272), (350, 226), (345, 190),
             (336, 158), (314, 130), (288, 112), (264, 100), (256, 96, "c")]
    front = symmetric([CROWN_R[0]] + CROWN_R[1:-1] + right)
    strands = _strands(["M256 64 Q250 84 256 96", "M262 84 Q318 104 346 170", "M250 84 Q194 104 166 170",
                        "M300 80 Q354 120 364 220", "M212 80 Q158 120 148 220"])
    back = symmetric([(256, 66), (324, 72), (372, 104), (398, 160), (404, 236), (406, 320), (398, 356),
                      (370, 362), (330, 344), (256, 334)])
    styles.append(Style("Curtain", front, back=[back], front_inner=_shine(110, 70) + strands,
                        back_inner=_strands(["M384 220 Q398 290 388 350", "M128 220 Q114 290 124 350"])))

    # Pixie: short and tousled, ears free, no back volume.
    right = [(388, 170), (384, 196, "c"), (372, 184), (364, 202, "c"), (356, 176), (348, 158, "c"),
             (336, 148), (326, 172, "c"), (312, 142), (300, 166, "c"), (284, 136), (270, 160, "c"), (256, 134)]
    front = symmetric([(256, 54), (314, 58), (358, 84), (384, 124)] + right)
    strands = _strands(["M256 64 Q262 100 270 156", "M290 64 Q310 100 300 160", "M222 64 Q204 100 212 156",
                        "M330 80 Q356 120 348 154", "M182 80 Q156 120 164 154"])
    styles.append(Style("Pixie", front, front_inner=_shine(106, 72) + strands))

    # Princess: blunt fringe and straight locks in front of the shoulders to the chest.
    fringe = _fringe([160, 160, 160, 160, 160, 160, 160], [158, 158, 158, 158, 158, 158], pointed=True)
    lock = [(389, 240), (392, 330), (392, 404), (378, 412, "c"), (364, 408, "c"), (352, 400, "c"),
            (350, 320), (348, 250), (343, 196), (338, 166, "c")]
    front = _front_full(lock, fringe, mirror(list(reversed(lock))))
    strands = _strands(["M366 190 Q372 300 372 404", "M146 190 Q140 300 140 404", "M256 70 Q240 110 234 156",
                        "M256 70 Q272 110 278 156", "M304 72 Q326 110 318 156", "M208 72 Q186 110 194 156"])
    back = symmetric([(256, 66), (324, 72), (372, 104), (398, 160), (404, 240), (404, 330), (396, 352),
                      (256, 346)])
    styles.append(Style("Princess", front, back=[back], front_inner=_shine(108) + strands))

    # Wavy: a soft curly fringe and rippling sides to the shoulders.
    right = [(392, 180), (398, 214), (388, 240), (400, 270), (392, 304), (378, 320, "c"), (362, 300),
             (354, 270), (350, 236), (346, 200), (340, 172), (326, 168), (314, 150), (300, 168), (284, 150),
             (270, 166), (256, 148)]
    front = symmetric([(256, 54), (316, 58), (360, 84), (388, 126)] + right)
    strands = _strands(["M256 70 Q232 110 244 150", "M300 74 Q330 110 312 152", "M212 74 Q182 110 200 152",
                        "M370 200 Q360 250 376 300", "M142 200 Q152 250 136 300"])
    back = symmetric([(256, 64), (326, 70), (376, 102), (402, 160), (414, 220), (404, 260), (418, 300),
                      (408, 350), (380, 362), (340, 348), (256, 340)])
    styles.append(Style("Wavy", front, back=[back], front_inner=_shine(104, 74) + strands))

    # Spiky: bold spikes up and out, short at the back.
    right = [(256, 30, "c"), (282, 58), (320, 26, "c"), (334, 70), (378, 56, "c"), (370, 102), (404, 110, "c"),
             (386, 146), (406, 180, "c"), (384, 190), (382, 210, "c"), (366, 188), (352, 170, "c"),
             (340, 150), (326, 178, "c"), (312, 142), (296, 174, "c"), (282, 140), (268, 170, "c"), (256, 138)]
    front = symmetric(right)
    strands = _strands(["M256 60 Q266 110 270 164", "M300 64 Q312 110 298 168", "M212 64 Q200 110 214 168",
                        "M340 90 Q360 130 352 166", "M172 90 Q152 130 160 166"])
    styles.append(Style("Spiky", front, front_inner=_shine(104, 76) + strands))

    # Cowlick: a light fringe with one lock sticking up, sides to the chin.
    fringe = _fringe([164, 170, 162, 172, 162, 170, 164], [150, 152, 146, 146, 152, 150])
    front = _front_full(_lock_r(276, tip_x=370), fringe, _lock_l(276, tip_x=370))
    ahoge = [(248, 66), (244, 40), (262, 10), (292, 4, "c"), (272, 22), (266, 44), (270, 66)]
    strands = _strands(["M256 70 Q244 110 232 156", "M256 70 Q270 110 282 160", "M302 74 Q330 110 318 156",
                        "M210 74 Q182 110 194 156"])
    back = symmetric([(256, 66), (322, 72), (370, 104), (396, 160), (400, 230), (394, 280), (370, 296),
                      (256, 290)])
    styles.append(Style("Cowlick", front, front_more=[ahoge], back=[back], front_inner=_shine() + strands))
    styles += more_front_styles()
    return styles


def _mirror_d(d):
    """An absolute path of M/C/L/Q commands mirrored about the figure's centre line."""
    out, xs = [], True
    for t in d.replace(",", " ").split():
        if t[0].isalpha():
            out.append(t[0])
            xs = True
            t = t[1:]
            if not t:
                continue
        out.append("%.1f" % ((2 * CX - float(t)) if xs else float(t)))
        xs = not xs
    return " ".join(out)


def _curly(points, bump=9.0, step=34.0):
    """A closed outline made of round curls: the outline walked in steps, each step bulging outwards."""
    P = [(p[0], p[1]) for p in points]
    area = sum(P[i][0] * P[(i + 1) % len(P)][1] - P[(i + 1) % len(P)][0] * P[i][1] for i in range(len(P)))
    out_sign = 1 if area > 0 else -1
    pts = []
    for i in range(len(P)):
        a, b = P[i], P[(i + 1) % len(P)]
        dx, dy = b[0] - a[0], b[1] - a[1]
        n = max(1, int(round(math.hypot(dx, dy) / step)))
        length = math.hypot(dx, dy) or 1.0
        nx, ny = -dy / length * out_sign, dx / length * out_sign
        for k in range(n):
            t0, t1 = k / float(n), (k + 0.5) / float(n)
            pts.append((a[0] + dx * t0, a[1] + dy * t0, "c"))
            pts.append((a[0] + dx * t1 - nx * bump, a[1] + dy * t1 - ny * bump))
    return pts


BACK_SHORT = symmetric([(256, 66), (322, 72), (370, 104), (396, 160), (400, 230), (394, 280), (370, 296), (256, 290)])


def more_front_styles():
    styles = []

    # Short bob: blunt fringe a little higher, locks that stop at the cheeks.
    fringe = _fringe([156, 158, 157, 158, 157, 158, 156], [150, 151, 150, 150, 151, 150], pointed=False)
    front = _front_full(_lock_r(252, tip_x=374), fringe, _lock_l(252, tip_x=374))
    strands = _strands(["M256 70 Q240 100 232 146", "M256 70 Q272 100 280 146", "M304 74 Q336 110 326 146",
                        "M208 74 Q176 110 186 146"])
    back = symmetric([(256, 66), (322, 72), (370, 104), (396, 160), (398, 230), (388, 262), (256, 262)])
    styles.append(Style("ShortBob", front, back=[back], front_inner=_shine(104) + strands))

    # Long locks: a pointed fringe, locks tapering down the front to the chest.
    fringe = _fringe([172, 160, 176, 158, 174, 160, 170], [140, 146, 144, 144, 146, 140])
    lock = [(389, 230), (394, 320), (388, 400), (372, 452, "c"), (360, 400), (352, 320), (348, 246), (343, 196),
            (338, 166, "c")]
    front = _front_full(lock, fringe, mirror(list(reversed(lock))))
    strands = _strands(["M372 200 Q378 320 368 440", "M140 200 Q134 320 144 440", "M256 70 Q246 110 240 160",
                        "M300 74 Q326 110 312 164", "M212 74 Q186 110 200 164"])
    back = symmetric([(256, 66), (324, 72), (372, 104), (398, 160), (404, 240), (404, 330), (396, 352), (256, 346)])
    styles.append(Style("LongLocks", front, back=[back], front_inner=_shine(106) + strands))

    # Choppy: an uneven pointed fringe and jagged locks to the chin.
    fringe = _fringe([170, 150, 178, 156, 172, 148, 168], [134, 140, 136, 138, 132, 140])
    front = _front_full(_lock_r(292, tip_x=364, outer=392), fringe, _lock_l(292, tip_x=364, outer=392))
    strands = _strands(["M256 70 Q262 110 268 164", "M300 72 Q318 110 304 170", "M212 72 Q196 110 210 170",
                        "M366 170 Q376 230 366 284", "M146 170 Q136 230 146 284"])
    styles.append(Style("Choppy", front, back=[BACK_SHORT], front_inner=_shine(104) + strands))

    # Wispy: a see-through fringe of a few long, thin strands.
    fringe = _fringe([182, 128, 186, 130, 184, 128, 180], [118, 120, 118, 118, 120, 118])
    front = _front_full(_lock_r(300), fringe, _lock_l(300))
    strands = _strands(["M300 80 Q318 130 314 176", "M212 80 Q194 130 198 176", "M256 74 Q252 120 256 180"])
    back = symmetric([(256, 66), (324, 72), (372, 104), (398, 160), (404, 236), (406, 320), (398, 356), (370, 362),
                      (330, 344), (256, 334)])
    styles.append(Style("Wispy", front, back=[back], front_inner=_shine(100) + strands))

    # Bowl: a round short cut, blunt fringe, sides cut above the ears.
    fringe = _fringe([152, 154, 153, 154, 153, 154, 152], [148, 149, 148, 148, 149, 148], pointed=False)
    side = [(392, 180), (388, 204), (376, 216, "c"), (356, 206), (346, 186), (338, 166, "c")]
    front = _front_full(side, fringe, mirror(list(reversed(side))))
    strands = _strands(["M256 66 Q250 110 252 146", "M296 70 Q316 110 310 148", "M216 70 Q196 110 202 148",
                        "M340 90 Q368 130 370 196", "M172 90 Q144 130 142 196"])
    styles.append(Style("Bowl", front, front_inner=_shine(104, 84) + strands))

    # Quiff: the front swept up and back off the forehead, short at the sides.
    right = [(256, 30), (300, 26), (344, 44), (376, 80), (390, 130), (388, 180), (378, 204, "c"), (362, 184),
             (350, 150), (334, 124), (310, 110), (282, 106), (262, 112), (256, 114)]
    front = symmetric(right)
    strands = _strands(["M226 50 Q272 40 320 64", "M220 76 Q270 62 330 90", "M230 100 Q280 84 344 118",
                        "M364 120 Q378 150 374 190", "M148 120 Q134 150 138 190"])
    styles.append(Style("Quiff", front, front_more=[], front_inner=_shine(70, 64, 9) + strands))

    # Slicked back: the forehead free, hair combed back from a low hairline, ears free.
    right = [(256, 58), (312, 63), (354, 89), (380, 130), (388, 176), (382, 200, "c"), (366, 180), (356, 150),
             (336, 124), (300, 110), (256, 106)]
    front = symmetric(right)
    strands = _strands(["M256 108 Q250 84 256 62", "M290 110 Q292 86 304 66", "M222 110 Q220 86 208 66",
                        "M330 124 Q344 96 346 84", "M182 124 Q168 96 166 84"])
    styles.append(Style("SlickedBack", front, back=[BACK_SHORT], front_inner=_shine(82, 60, 9) + strands))

    # Curly: a fringe and locks of round curls, with curly volume behind.
    fringe = _fringe([160, 164, 160, 166, 160, 164, 160], [146, 148, 146, 146, 148, 146], pointed=False)
    front = _curly(_front_full(_lock_r(290, outer=396), fringe, _lock_l(290, outer=396)), 7, 26)
    back = _curly([(256, 60), (330, 66), (384, 100), (410, 160), (418, 240), (410, 320), (380, 350), (256, 340),
                   (132, 350), (102, 320), (94, 240), (102, 160), (128, 100), (182, 66)], 10, 40)
    strands = _strands(["M256 70 Q248 100 250 140", "M300 74 Q322 104 316 140", "M212 74 Q190 104 196 140"])
    styles.append(Style("Curly", front, back=[back], front_inner=_shine(104) + strands))

    # Cloud: big round curly volume, a short curly fringe.
    fringe = _fringe([148, 152, 148, 152, 148, 152, 148], [138, 140, 138, 138, 140, 138], pointed=False)
    side = [(396, 170), (394, 220), (384, 252, "c"), (362, 236), (350, 200), (338, 166, "c")]
    front = _curly([(256, 40), (320, 44), (372, 76), (398, 124)] + side + fringe +
                   mirror(list(reversed(side))) + [(114, 124), (140, 76), (192, 44)], 8, 28)
    back = _curly([(256, 20), (346, 30), (420, 84), (452, 170), (452, 260), (420, 330), (330, 356), (256, 350),
                   (182, 356), (92, 330), (60, 260), (60, 170), (92, 84), (166, 30)], 12, 44)
    styles.append(Style("Cloud", front, back=[back], front_inner=_shine(96, 80)))

    # Messy: soft tufts sticking out everywhere, a light fringe.
    right = [(256, 44, "c"), (286, 62), (318, 40, "c"), (336, 76), (372, 72, "c"), (372, 108), (402, 128, "c"),
             (388, 160), (402, 200, "c"), (380, 204), (376, 232, "c"), (360, 200), (350, 172, "c"), (334, 176),
             (322, 150), (316, 178, "c"), (300, 152), (286, 176, "c"), (272, 148), (260, 172, "c"), (256, 150)]
    front = symmetric(right)
    strands = _strands(["M256 70 Q262 120 262 164", "M300 70 Q316 120 300 172", "M212 70 Q196 120 212 172",
                        "M348 100 Q366 140 360 190", "M164 100 Q146 140 152 190"])
    styles.append(Style("Messy", front, back=[BACK_SHORT], front_inner=_shine(104, 76) + strands))

    # Layered: long, feathered locks that step down in layers.
    fringe = _fringe([166, 158, 168, 160, 168, 158, 166], [146, 150, 148, 148, 150, 146])
    lock = [(389, 200), (398, 250), (386, 262, "c"), (396, 300), (388, 338, "c"), (390, 380), (374, 410, "c"),
            (362, 360), (354, 300), (348, 240), (343, 196), (338, 166, "c")]
    front = _front_full(lock, fringe, mirror(list(reversed(lock))))
    strands = _strands(["M370 200 Q378 300 372 400", "M142 200 Q134 300 140 400", "M256 70 Q246 110 242 158",
                        "M302 74 Q326 110 314 160", "M210 74 Q186 110 198 160"])
    back = symmetric([(256, 66), (324, 72), (372, 104), (398, 160), (406, 240), (408, 360), (398, 420), (256, 410)])
    styles.append(Style("Layered", front, back=[back], front_inner=_shine(106) + strands))

    # Antennae: a short fringe with two stray locks sticking up.
    fringe = _fringe([164, 170, 162, 172, 162, 170, 164], [150, 152, 146, 146, 152, 150])
    front = _front_full(_lock_r(270, tip_x=370), fringe, _lock_l(270, tip_x=370))
    ahoge_r = [(262, 66), (268, 36), (292, 12), (318, 10, "c"), (296, 26), (282, 46), (284, 66)]
    ahoge_l = [(250, 66), (240, 38), (216, 22, "c"), (238, 26), (254, 44), (262, 66)]
    strands = _strands(["M256 70 Q244 110 232 156", "M256 70 Q270 110 282 160", "M302 74 Q330 110 318 156",
                        "M210 74 Q182 110 194 156"])
    styles.append(Style("Antennae", front, front_more=[ahoge_r, ahoge_l], back=[BACK_SHORT],
                        front_inner=_shine() + strands))
    return styles


class Parted:
    """A front style whose fringe falls to one side, with a mirrored variant; the shading still comes from
    the upper left in both."""

    def __init__(self, name, front, back, strand_paths, shine):
        self.name = name
        self.variants = []
        for flip in (False, True):
            f = mirror(front) if flip else front
            paths = [_mirror_d(d) for d in strand_paths] if flip else strand_paths
            self.variants.append(Style(name, f, back=[back], front_inner=shine + _strands(paths)))


def parted_styles():
    # Side part: a deep part on one side, the fringe swept across the forehead to the other.
    front = (CROWN_R[1:] + [(389, 200), (392, 280), (378, 306, "c"), (362, 280), (352, 230), (344, 190),
                           (332, 160, "c"), (318, 128), (300, 104), (286, 94), (280, 96, "c"), (270, 130),
                           (240, 152), (200, 168), (170, 186), (150, 212, "c"), (142, 170)]
             + CROWN_L[1:-1] + [CROWN_R[0]])
    back = symmetric([(256, 66), (324, 72), (372, 104), (398, 160), (404, 236), (406, 320), (398, 356), (370, 362),
                      (330, 344), (256, 334)])
    paths = ["M284 70 Q262 120 196 170", "M300 74 Q270 140 168 190", "M260 68 Q236 110 216 150",
             "M344 110 Q370 170 372 290", "M152 120 Q146 150 148 200"]
    return [Parted("SidePart", front, back, paths, _shine(106, 76))]

# --- back styles -------------------------------------------------------------------------------------

TIE = "#e0485e"
TIE_SHADE = "#a82a40"


def _tie(cx, cy, rx=12, ry=9, colour=TIE, rot=0):
    return ('<g transform="rotate(%.1f %.1f %.1f)"><ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s" '
            'stroke="%s" stroke-width="4"/><ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="#ffffff" '
            'fill-opacity="0.45"/></g>' % (rot, cx, cy, cx, cy, rx, ry, colour, outline_for(colour),
                                          cx - rx * 0.35, cy - ry * 0.3, rx * 0.35, ry * 0.25))


def _ribbon(cx, cy, s=1.0, colour=TIE):
    dark = shade(colour, 0.25)
    ln = outline_for(colour)
    w = 26 * s
    h = 16 * s
    loops = ('<path d="M%.1f %.1f L%.1f %.1f Q%.1f %.1f %.1f %.1f Z M%.1f %.1f L%.1f %.1f Q%.1f %.1f %.1f %.1f Z" '
             'fill="%s" stroke="%s" stroke-width="4" stroke-linejoin="round"/>'
             % (cx, cy, cx + w, cy - h, cx + w + 4, cy + h, cx, cy,
                cx, cy, cx - w, cy - h, cx - w - 4, cy + h, cx, cy, colour, ln))
    tails = ('<path d="M%.1f %.1f L%.1f %.1f L%.1f %.1f Z M%.1f %.1f L%.1f %.1f L%.1f %.1f Z" fill="%s" '
             'stroke="%s" stroke-width="4" stroke-linejoin="round"/>'
             % (cx, cy, cx + 12 * s, cy + 30 * s, cx + 22 * s, cy + 24 * s,
                cx, cy, cx - 12 * s, cy + 30 * s, cx - 22 * s, cy + 24 * s, dark, ln))
    knot = '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s" stroke="%s" stroke-width="4"/>' % (
        cx, cy, 8 * s, 9 * s, colour, ln)
    return tails + loops + knot


def back_styles():
    styles = []

    def tips(y, x0, x1, n, depth=22):
        pts = []
        for i in range(n):
            x = x0 + (x1 - x0) * (i + 0.5) / n
            pts.append((x, y + depth * 0.3, "c"))
            if i < n - 1:
                pts.append((x0 + (x1 - x0) * (i + 1.0) / n, y - depth))
        return pts

    # Long and straight, to the waist.
    right = [(256, 62), (326, 68), (378, 104), (402, 170), (408, 260), (406, 380), (402, 500), (398, 566)]
    right += tips(590, 390, 256, 4)
    back = symmetric(right + [(256, 560)])
    styles.append(Style("Long", back=[back], back_inner=_strands(
        ["M390 200 Q404 380 388 570", "M122 200 Q108 380 124 570", "M330 300 Q336 440 322 560",
         "M182 300 Q176 440 190 560"])))

    # Long waves.
    right = [(256, 62), (328, 68), (382, 104), (408, 170), (418, 240), (404, 300), (420, 360), (406, 420),
             (422, 480), (404, 540), (384, 572, "c"), (362, 548), (340, 574, "c"), (320, 546), (256, 540)]
    back = symmetric(right)
    styles.append(Style("Waves", back=[back], back_inner=_strands(
        ["M392 200 Q380 260 396 320 Q412 380 394 440 Q380 500 396 556",
         "M120 200 Q132 260 116 320 Q100 380 118 440 Q132 500 116 556"])))

    # High ponytail swinging to the right, tied with a band.
    tail = [(300, 60), (346, 40), (390, 60), (420, 120), (430, 200), (424, 300), (408, 380), (384, 450, "c"),
            (392, 380), (394, 300), (384, 200), (362, 120), (330, 84)]
    nape = symmetric([(256, 66), (320, 72), (366, 102), (390, 156), (388, 230), (364, 264), (256, 270)])
    styles.append(Style("Ponytail", back=[nape, tail], back_inner=_strands(
        ["M360 60 Q410 110 408 220 Q404 320 390 420", "M340 70 Q384 120 388 240"]),
        ties_back=_tie(326, 58, 16, 12, TIE, -20)))

    # Twin tails at both sides, with ribbons.
    tail_r = [(370, 118), (404, 112), (436, 150), (448, 230), (444, 330), (430, 420), (410, 500, "c"),
              (414, 420), (412, 330), (400, 240), (378, 170)]
    tail_l = mirror(tail_r)
    nape = symmetric([(256, 66), (320, 72), (366, 102), (390, 156), (388, 230), (364, 264), (256, 270)])
    styles.append(Style("TwinTails", back=[tail_r, tail_l, nape], back_inner=_strands(
        ["M414 140 Q440 240 424 340 Q416 420 412 480", "M98 140 Q72 240 88 340 Q96 420 100 480"]),
        ties_back=_ribbon(386, 124, 0.9) + _ribbon(126, 124, 0.9)))

    # A round bun on top.
    bun = [(256, 4), (292, 10), (312, 36), (308, 70), (256, 84), (204, 70), (200, 36), (220, 10)]
    nape = symmetric([(256, 66), (320, 72), (366, 102), (390, 156), (388, 224), (362, 256), (256, 262)])
    styles.append(Style("Bun", back=[nape, bun], back_inner=_strands(
        ["M232 20 Q262 30 272 70", "M286 18 Q300 44 290 74", "M214 44 Q240 50 250 78"]),
        ties_back=('<path d="M214 66 Q256 84 298 66" fill="none" stroke="%s" stroke-width="12" '
                   'stroke-linecap="round"/><path d="M214 66 Q256 84 298 66" fill="none" stroke="%s" '
                   'stroke-width="5" stroke-linecap="round"/>' % (outline_for(TIE), TIE))))

    # Two braids over the shoulders, in front: each a chain of overlapping lobes.
    def braid(x0, y0, x1, y1, n=7, w=20):
        pts_r, pts_l, lines = [], [], []
        for i in range(n + 1):
            t = i / float(n)
            x = x0 + (x1 - x0) * t
            y = y0 + (y1 - y0) * t
            ww = w * (1 - 0.3 * t)
            bulge = 4 if i % 2 else 0
            pts_r.append((x + ww + bulge, y))
            pts_l.append((x - ww - (4 - bulge), y))
            if 0 < i <= n:
                side = 1 if i % 2 else -1
                lines.append("M%.1f %.1f Q%.1f %.1f %.1f %.1f" % (x - ww * side, y - 26, x + ww * 0.2 * side, y - 12,
                                                                 x + ww * side, y - 2))
        tip = [(x1 + 9, y1 + 14), (x1 + 6, y1 + 40, "c"), (x1, y1 + 30), (x1 - 6, y1 + 42, "c"), (x1 - 9, y1 + 14)]
        return pts_r + tip + list(reversed(pts_l)), lines

    br, lines_r = braid(372, 250, 366, 470)
    bl, lines_l = braid(140, 250, 146, 470)
    nape = symmetric([(256, 66), (322, 72), (370, 104), (394, 160), (396, 236), (384, 272), (256, 276)])
    st = Style("Braids", back=[nape], over_front=[br, bl])
    st.front_inner = _strands(lines_r + lines_l, HAIR_SHADE, 3.5)
    st.ties_front = _tie(366, 474, 15, 9, TIE) + _tie(146, 474, 15, 9, TIE)
    styles.append(st)

    # Shoulder length, flicked out.
    right = [(256, 62), (324, 68), (374, 102), (398, 160), (404, 240), (404, 320), (420, 356, "c"),
             (396, 358), (372, 346), (340, 352), (256, 344)]
    back = symmetric(right)
    styles.append(Style("Medium", back=[back], back_inner=_strands(
        ["M386 200 Q398 280 404 346", "M126 200 Q114 280 108 346"])))

    # A low side tail over the left shoulder.
    tail = [(200, 236), (166, 262), (152, 320), (150, 400), (160, 470), (174, 520, "c"), (182, 460),
            (190, 380), (196, 300), (222, 262)]
    nape = symmetric([(256, 66), (322, 72), (370, 104), (394, 160), (396, 236), (380, 272), (256, 280)])
    st = Style("SideTail", back=[nape], over_front=[tail])
    st.front_inner = _strands(["M180 270 Q164 350 172 440 Q176 480 174 510", "M196 280 Q184 360 186 440"])
    st.ties_front = _tie(190, 262, 16, 11, "#4a8ad8", 30)
    styles.append(st)
    styles += more_back_styles(tips)
    return styles


NAPE = symmetric([(256, 66), (320, 72), (366, 102), (390, 156), (388, 230), (364, 264), (256, 270)])


def _drill(cx, top, bottom, w, turns=5):
    """A ringlet: a tapering stack of rounded coils from top to bottom, centred on cx, pinched between coils."""
    right, left, lines = [], [], []
    step = (bottom - top) / float(turns)
    for i in range(turns):
        y0 = top + step * i
        ww = w * (1 - 0.4 * i / float(turns))
        pinch = ww * 0.72
        right += [(cx + pinch, y0, "c"), (cx + ww + 3, y0 + step * 0.5)]
        left += [(cx - pinch, y0, "c"), (cx - ww, y0 + step * 0.45)]
        lines.append("M%.1f %.1f Q%.1f %.1f %.1f %.1f" % (cx - ww * 0.8, y0 + step * 0.2, cx, y0 + step * 0.55,
                                                         cx + ww * 0.8, y0 + step * 0.95))
    tip = [(cx + w * 0.35, bottom, "c"), (cx + 2, bottom + 22, "c"), (cx - w * 0.35, bottom, "c")]
    return right + tip + list(reversed(left)), lines


def more_back_styles(tips):
    styles = []

    # Space buns: two round buns high on the head.
    bun_r = [(332, 18), (368, 20), (392, 48), (392, 86), (364, 110), (326, 104), (308, 72), (312, 38)]
    bun_l = mirror(bun_r)
    styles.append(Style("SpaceBuns", back=[NAPE, bun_r, bun_l], back_inner=_strands(
        ["M330 40 Q364 44 372 90", "M182 40 Q148 44 140 90"]),
        ties_back=_tie(320, 100, 14, 8, TIE, 30) + _tie(192, 100, 14, 8, TIE, -30)))

    # Low twin tails: tied below the ears, falling behind the shoulders.
    tail_r = [(338, 236), (378, 244), (404, 292), (416, 370), (410, 450), (396, 516, "c"), (388, 448), (380, 370),
              (362, 300), (334, 266)]
    styles.append(Style("LowTwinTails", back=[tail_r, mirror(tail_r), NAPE], back_inner=_strands(
        ["M392 290 Q408 380 396 500", "M120 290 Q104 380 116 500"]),
        ties_back=_tie(350, 250, 16, 10, "#4a8ad8", 60) + _tie(162, 250, 16, 10, "#4a8ad8", -60)))

    # Drills: twin ringlets from ribbons at the sides of the head.
    dr, lines_r = _drill(412, 150, 470, 34)
    dl = mirror(dr)
    lines_l = [_mirror_d(d) for d in lines_r]
    styles.append(Style("Drills", back=[dr, dl, NAPE], back_inner=_strands(lines_r + lines_l),
                        ties_back=_ribbon(392, 136, 1.0, "#8a5ab8") + _ribbon(120, 136, 1.0, "#8a5ab8")))

    # Very long: straight down past the knees.
    right = [(256, 62), (326, 68), (378, 104), (404, 170), (412, 280), (414, 420), (414, 600), (410, 760)]
    right += tips(800, 400, 256, 4, 26)
    styles.append(Style("VeryLong", back=[symmetric(right + [(256, 770)])], back_inner=_strands(
        ["M392 200 Q410 480 396 780", "M120 200 Q102 480 116 780", "M334 320 Q344 560 330 770",
         "M178 320 Q168 560 182 770"])))

    # Blunt: long and straight, cut in one line at the waist.
    right = [(256, 62), (326, 68), (378, 104), (402, 170), (406, 260), (404, 380), (402, 470), (404, 500, "c"),
             (256, 500)]
    styles.append(Style("Blunt", back=[symmetric(right)], back_inner=_strands(
        ["M390 200 Q402 340 392 496", "M122 200 Q110 340 120 496", "M330 300 Q336 400 326 494",
         "M182 300 Q176 400 186 494"])))

    # Fluffy: short, full volume flicking out at the nape.
    right = [(256, 62), (328, 68), (382, 102), (410, 160), (418, 220), (430, 262, "c"), (406, 264), (420, 300, "c"),
             (392, 294), (360, 300), (256, 292)]
    styles.append(Style("Fluffy", back=[symmetric(right)], back_inner=_strands(
        ["M392 180 Q408 230 416 258", "M120 180 Q104 230 96 258"])))

    # Curly long: curls falling past the shoulders.
    back = _curly([(256, 60), (330, 66), (386, 100), (414, 170), (424, 280), (420, 400), (396, 470), (256, 460),
                   (116, 470), (92, 400), (88, 280), (98, 170), (126, 100), (182, 66)], 11, 40)
    styles.append(Style("CurlyLong", back=[back], back_inner=_strands(
        ["M392 200 Q408 300 392 440", "M120 200 Q104 300 120 440"])))

    # Half up: long hair with a small tail tied at the crown.
    right = [(256, 62), (326, 68), (378, 104), (402, 170), (408, 260), (406, 360), (400, 440)]
    right += tips(462, 392, 256, 4)
    knot = [(256, 40), (284, 30), (318, 16), (326, 40, "c"), (300, 52), (280, 66), (256, 70)]
    styles.append(Style("HalfUp", back=[symmetric(right + [(256, 440)]), knot], back_inner=_strands(
        ["M390 200 Q404 320 388 450", "M122 200 Q108 320 124 450"]), ties_back=_tie(264, 52, 12, 9, TIE, -20)))
    return styles
