"""Small SVG toolkit for the figure art: smooth paths through points, mirroring, colours, and the
two ways a piece is drawn (one image with its outline, or a tinted fill plus an untinted line image)."""

import math

W, H = 512, 1024          # the shared figure canvas
CX = 256                  # the character origin's x on the canvas
OUTLINE = "#3b2a2a"       # the dark line every piece is drawn with
LINE_W = 5.0              # outline width at canvas scale
DETAIL_W = 3.0            # inner lines (folds, seams, strands)


# --- colours --------------------------------------------------------------------------------------

def rgb(hex_colour):
    h = hex_colour.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def hexc(c):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(v)))) for v in c)


def mix(a, b, t):
    """a blended towards b by t (0 = a, 1 = b)."""
    ca, cb = rgb(a), rgb(b)
    return hexc([ca[i] + (cb[i] - ca[i]) * t for i in range(3)])


def add(a, offset):
    ca = rgb(a)
    return hexc([ca[i] + offset[i] for i in range(3)])


def shade(c, amount=0.22):
    """The shadow tone of a cloth colour: darker and a little cooler/redder, never grey."""
    r, g, b = rgb(c)
    return hexc([r * (1 - amount) - 6, g * (1 - amount * 1.15) - 4, b * (1 - amount * 0.8) + 4])


def light(c, amount=0.35):
    return mix(c, "#ffffff", amount)


def outline_for(c):
    """Outline of a cloth piece: the shared dark line, warmed slightly by the piece's colour."""
    return mix(OUTLINE, c, 0.18)


# --- paths ----------------------------------------------------------------------------------------

def _pt(p):
    return (p[0], p[1])


def _corner(p):
    return len(p) > 2 and p[2] == "c"


def smooth(points, closed=True, tension=1.0):
    """A path of cubic Beziers through the points (Catmull-Rom). A point written (x, y, "c") is a
    sharp corner: the curve arrives and leaves it without a tangent."""
    n = len(points)
    if n < 2:
        return ""
    P = [_pt(p) for p in points]
    out = ["M%.1f %.1f" % P[0]]
    segs = n if closed else n - 1
    for i in range(segs):
        p0 = P[(i - 1) % n] if (closed or i > 0) else P[i]
        p1 = P[i]
        p2 = P[(i + 1) % n]
        p3 = P[(i + 2) % n] if (closed or i + 2 < n) else p2
        k = tension / 6.0
        if _corner(points[i]):
            c1 = p1
        else:
            c1 = (p1[0] + (p2[0] - p0[0]) * k, p1[1] + (p2[1] - p0[1]) * k)
        if _corner(points[(i + 1) % n]):
            c2 = p2
        else:
            c2 = (p2[0] - (p3[0] - p1[0]) * k, p2[1] - (p3[1] - p1[1]) * k)
        out.append("C%.1f %.1f %.1f %.1f %.1f %.1f" % (c1[0], c1[1], c2[0], c2[1], p2[0], p2[1]))
    if closed:
        out.append("Z")
    return " ".join(out)


def mirror_pt(p, cx=CX):
    return (2 * cx - p[0], p[1]) + tuple(p[2:])


def mirror(points, cx=CX):
    return [mirror_pt(p, cx) for p in points]


def symmetric(right_half, cx=CX):
    """A closed outline from its right half, listed from the top centre down to the bottom centre:
    the left half is the mirror image, walked back up."""
    left = [mirror_pt(p, cx) for p in reversed(right_half[1:-1])]
    return list(right_half) + left


def translate(points, dx, dy):
    return [(p[0] + dx, p[1] + dy) + tuple(p[2:]) for p in points]


def scale_about(points, sx, sy, cx, cy):
    return [(cx + (p[0] - cx) * sx, cy + (p[1] - cy) * sy) + tuple(p[2:]) for p in points]


def ellipse(cx, cy, rx, ry):
    return ("M%.1f %.1f A%.1f %.1f 0 1 0 %.1f %.1f A%.1f %.1f 0 1 0 %.1f %.1f Z"
            % (cx - rx, cy, rx, ry, cx + rx, cy, rx, ry, cx - rx, cy))


def circle(cx, cy, r):
    return ellipse(cx, cy, r, r)


def rect(x, y, w, h):
    return "M%.1f %.1f H%.1f V%.1f H%.1f Z" % (x, y, x + w, y + h, x)


def star(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return "M" + " L".join("%.1f %.1f" % p for p in pts) + " Z"


def heart(cx, cy, s):
    return ("M%.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f "
            "C%.1f %.1f %.1f %.1f %.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f Z"
            % (cx, cy + s * 0.9,
               cx - s * 0.2, cy + s * 0.7, cx - s, cy + s * 0.25, cx - s, cy - s * 0.25,
               cx - s, cy - s * 0.8, cx - s * 0.2, cy - s * 0.95, cx, cy - s * 0.45,
               cx + s * 0.2, cy - s * 0.95, cx + s, cy - s * 0.8, cx + s, cy - s * 0.25,
               cx + s, cy + s * 0.25, cx + s * 0.2, cy + s * 0.7, cx, cy + s * 0.9))


def poly(points, closed=True):
    s = "M" + " L".join("%.1f %.1f" % _pt(p) for p in points)
    return s + (" Z" if closed else "")


def lerp(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)


# --- parts and drawing ----------------------------------------------------------------------------

class Part:
    """One shape of a piece: its outline path, fill, the shadow tone and how far the lit copy is moved
    (the shadow shows where the moved copy no longer covers the shape), and extra drawing kept inside
    the shape (folds, patterns), which is clipped to it."""

    def __init__(self, d, fill, shadow=None, shift=(-10, -4), inner="", line=None, line_w=LINE_W,
                 stroke=True, opacity=1.0, over="", rule="nonzero"):
        self.d = d
        self.fill = fill
        self.shadow = shadow
        self.shift = shift
        self.inner = inner
        self.line = line
        self.line_w = line_w
        self.stroke = stroke
        self.opacity = opacity
        self.over = over  # drawn after the outline, unclipped (buttons, bows)
        self.rule = rule  # "evenodd" for shapes with holes


class Doc:
    def __init__(self, width=W, height=H, view=None):
        self.width, self.height = width, height
        self.view = view or (0, 0, W, H)
        self.defs = []
        self.body = []
        self._ids = 0

    def uid(self, prefix):
        self._ids += 1
        return "%s%d" % (prefix, self._ids)

    def clip(self, d, rule="nonzero"):
        cid = self.uid("c")
        self.defs.append('<clipPath id="%s"><path d="%s" clip-rule="%s"/></clipPath>' % (cid, d, rule))
        return cid

    def add(self, text):
        self.body.append(text)

    def text(self):
        vx, vy, vw, vh = self.view
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="%.1f %.1f %.1f %.1f">\n'
                '<defs>%s</defs>\n%s\n</svg>\n'
                % (self.width, self.height, vx, vy, vw, vh, "".join(self.defs), "\n".join(self.body)))


def draw_fill(doc, part):
    """Fill, two-tone shading and inner drawing of one part, no outline."""
    out = []
    r = part.rule
    if part.shadow:
        cid = doc.clip(part.d, r)
        out.append('<g clip-path="url(#%s)"><path d="%s" fill="%s" fill-rule="%s"/>'
                   '<path d="%s" fill="%s" fill-rule="%s" transform="translate(%.1f %.1f)"/>%s</g>'
                   % (cid, part.d, part.shadow, r, part.d, part.fill, r, part.shift[0], part.shift[1], part.inner))
    else:
        inner = ""
        if part.inner:
            cid = doc.clip(part.d, r)
            inner = '<g clip-path="url(#%s)">%s</g>' % (cid, part.inner)
        out.append('<path d="%s" fill="%s" fill-rule="%s"/>%s' % (part.d, part.fill, r, inner))
    return "".join(out)


def draw_stroke(part, colour=None):
    return ('<path d="%s" fill="none" stroke="%s" stroke-width="%.1f" stroke-linejoin="round" '
            'stroke-linecap="round"/>' % (part.d, colour or part.line or OUTLINE, part.line_w))


def draw_parts(doc, parts):
    """The usual way: every part filled, shaded and outlined in turn, later parts over earlier ones."""
    out = []
    for p in parts:
        g = draw_fill(doc, p)
        if p.stroke:
            g += draw_stroke(p)
        g += p.over
        if p.opacity < 1:
            g = '<g opacity="%.2f">%s</g>' % (p.opacity, g)
        out.append(g)
    return "\n".join(out)


def draw_split(doc_fill, doc_line, groups, line_colour=OUTLINE, extra_lines=""):
    """For tinted pieces: the fill image gets every part's fill and shading, the line image only the
    outlines that stay visible, so a colour offset never washes the outline out. A group is a list of
    parts that merge without a line between them; later groups cover the outlines of earlier ones.
    The line lies wholly outside its group and the fill reaches a little under it, so the two images
    meet without a seam."""
    fills = []
    for group in groups:
        for p in group:
            fills.append('<path d="%s" fill="%s" stroke="%s" stroke-width="3" stroke-linejoin="round"/>'
                         % (p.d, p.fill, p.fill))
            fills.append(draw_fill(doc_fill, p))
    doc_fill.add("\n".join(fills))

    lines = []
    for gi, group in enumerate(groups):
        mid = doc_line.uid("m")
        hidden = [p.d for p in group] + [p.d for g in groups[gi + 1:] for p in g]
        mask = ['<rect x="-100" y="-100" width="%d" height="%d" fill="white"/>' % (W + 200, H + 200)]
        mask += ['<path d="%s" fill="black"/>' % d for d in hidden]
        doc_line.defs.append('<mask id="%s" maskUnits="userSpaceOnUse" x="-100" y="-100" width="%d" '
                             'height="%d">%s</mask>' % (mid, W + 200, H + 200, "".join(mask)))
        strokes = "".join('<path d="%s" fill="none" stroke="%s" stroke-width="%.1f" stroke-linejoin="round"/>'
                          % (p.d, line_colour, p.line_w * 2) for p in group if p.stroke)
        lines.append('<g mask="url(#%s)">%s</g>' % (mid, strokes))
    doc_line.add("\n".join(lines) + extra_lines)


def stroke(d, colour=OUTLINE, width=DETAIL_W, opacity=1.0, cap="round"):
    op = ' stroke-opacity="%.2f"' % opacity if opacity < 1 else ""
    return ('<path d="%s" fill="none" stroke="%s" stroke-width="%.1f" stroke-linecap="%s" '
            'stroke-linejoin="round"%s/>' % (d, colour, width, cap, op))


def fill(d, colour, opacity=1.0):
    op = ' fill-opacity="%.2f"' % opacity if opacity < 1 else ""
    return '<path d="%s" fill="%s"%s/>' % (d, colour, op)
