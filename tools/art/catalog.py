"""The dress catalogue: categories, assets and their variants, colour tables, the default character and
the sample outfits, with what each variant draws on which layer and the icons."""

import re
from svg import *
from released import RELEASED, VERSION
import figure
import face
import hair
import clothes as C
import accessories as A


HAIR_BASE = figure.HAIR      # the configured base colours: the art is drawn in them
SKIN_BASE = figure.SKIN

# Colours as the palette shows them; the tables hold their offsets from the base colour.
HAIR_COLOURS = [
    ("Black", "#282228"), ("DarkBrown", "#54362a"), ("Brown", HAIR_BASE), ("Chestnut", "#964a2e"),
    ("Auburn", "#b05032"), ("Red", "#c43a2e"), ("Blonde", "#ecc478"), ("Platinum", "#f0e8d6"),
    ("Silver", "#c4c8d6"), ("Pink", "#f496be"), ("Purple", "#9060be"), ("Blue", "#4a78ce"), ("Green", "#52a068"),
    ("JetBlack", "#1a1620"), ("Ash", "#8a7e76"), ("Honey", "#d09a52"), ("Strawberry", "#e08a6a"),
    ("White", "#f6f4f0"), ("Lavender", "#c4a8ec"), ("Teal", "#3aa0a4"), ("Orange", "#ec8a3a"),
]
SKIN_COLOURS = [
    ("Porcelain", "#ffece0"), ("Fair", "#fad8c0"), ("Light", "#f0c4a4"), ("Medium", SKIN_BASE),
    ("Tan", "#c68c68"), ("Brown", "#a06a4a"), ("Deep", "#764a34"), ("Ebony", "#543428"),
    ("Mint", "#b0e2c4"), ("Lilac", "#cebaf0"),
    ("Ivory", "#fff4ec"), ("Peach", "#f8c8aa"), ("Olive", "#cca47c"), ("Golden", "#b47c54"), ("Umber", "#8c5a3e"),
    ("Espresso", "#3e2a22"), ("Sky", "#b4d4f4"), ("Rose", "#f4b4c8"), ("Stone", "#b8b4c0"),
]


def offset(base, colour):
    b, c = rgb(base), rgb(colour)
    return {"R": c[0] - b[0], "G": c[1] - b[1], "B": c[2] - b[2]}


# --- categories ---------------------------------------------------------------------------------------------

class Category:
    def __init__(self, name, layers, removable=True, movable=False, hides=(), folder=None, guid=None, icon_view=None):
        self.name = name
        self.layers = layers
        self.removable = removable
        self.movable = movable
        self.hides = list(hides)
        self.folder = folder or name.lower()
        self.guid = guid
        self.icon_view = icon_view


CATEGORIES = [
    Category("Body", ["Body"], removable=False, guid="02d979fc-e98f-47b5-bf91-9c581af7cb8b"),
    # Crown, fringe and side locks, with the volume behind the head where a style has it.
    Category("Hair", ["FrontHair", "BackHair"], movable=True, folder="hair", guid="15770f66-ce37-42da-93bc-dfcba0dc5d6b"),
    Category("BackHair", ["BackHair", "FrontHair"], movable=True, folder="hair/back"),
    Category("Eyes", ["Eyes"], removable=False, movable=True),
    Category("Eyebrows", ["Eyebrows"]),
    Category("Mouth", ["Mouth"], removable=False, movable=True),
    Category("Face", ["Face"], movable=True),
    Category("Tops", ["Tops"]),
    Category("Bottoms", ["Bottoms"]),
    Category("Dresses", ["Tops"], hides=["Tops", "Bottoms"]),
    Category("Outerwear", ["Outerwear", "BackAccessory"]),
    Category("Legwear", ["Legwear"]),
    Category("Shoes", ["Shoes"]),
    Category("Hats", ["Hat"], movable=True),
    Category("Hoods", ["Hat", "BackAccessory"], hides=["BackHair"]),
    Category("Neck", ["Neck"], movable=True),
    # Glasses, headphones and bags go over everything, hats included; clips sit in the hair, under a hat.
    Category("FrontAccessories", ["FrontAccessory", "HairAccessory"], movable=True, folder="accessories/front"),
    Category("BackAccessories", ["BackAccessory", "Neck"], movable=True, folder="accessories/back"),
    # Glasses sit on the face, under the fringe and the locks that fall over the frames.
    Category("Glasses", ["Glasses"], movable=True, folder="accessories/glasses"),
    # Animal ears and horns grow from the hair, so a hat covers their roots.
    Category("Ears", ["HairAccessory"], movable=True, folder="accessories/ears"),
    # Tails come out behind the body and the back hair, in front of wings and capes.
    Category("Tails", ["Tail"], movable=True, folder="accessories/tails"),
    Category("Bags", ["FrontAccessory", "BackAccessory"], movable=True, folder="accessories/bags"),
    # Held in the hand, in front of everything the figure wears; what leans back behind the figure (a parasol
    # over the shoulder) goes on the second layer.
    Category("HandItems", ["HandItem", "BackAccessory"], movable=True, folder="accessories/hand"),
]
CATEGORY = {c.name: c for c in CATEGORIES}


# --- what a variant draws --------------------------------------------------------------------------------------

class Image:
    """One image of a variant: its SVG text and the colour table that tints it."""

    def __init__(self, suffix, text, colour="None"):
        self.suffix = suffix
        self.text = text
        self.colour = colour


def doc_of(fn, *args):
    d = Doc()
    fn(d, *args)
    return d.text()


def split_of(fn, *args):
    a, b = Doc(), Doc()
    fn(a, b, *args)
    return a.text(), b.text()


def plain(text):
    return '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n%s\n</svg>\n' % (
        W, H, W, H, text)


class Asset:
    """A catalogue item (its release comes from released.py). variants: list of variant parameter tuples; draw(v) gives the image sets of variant v
    (a list per layer of Images, None where the variant has nothing on a layer); icon(doc, v) draws the
    thumbnail into a doc framed by view; face(doc, v), when given, draws the skin-toned parts the
    palette icon shows (drawn over it untouched by the hair colour)."""

    def __init__(self, key, category, variants, draw, icon, view, guid=None, sprite_name=None, face=None):
        self.key = key
        self.sprite_name = sprite_name or key  # the sprites' names start with it
        self.category = CATEGORY[category]
        self.variants = variants
        self.draw = draw
        self.icon = icon
        self.view = view
        self.release = RELEASED.get(key, VERSION)
        self.guid = guid
        self.face = face


ASSETS = []


def add(key, category, variants, draw, icon, view, guid=None, sprite_name=None, face=None):
    ASSETS.append(Asset(key, category, variants, draw, icon, view, guid, sprite_name, face))


GHOST = "#f2dccc"


def ghost_head(doc, fill=GHOST):
    """A pale head behind face and hair icons, so the piece reads as sitting on a face."""
    doc.add('<path d="%s" fill="%s" stroke="#c8b0a4" stroke-width="5"/>' % (smooth(figure.HEAD), fill))
    doc.add('<path d="%s" fill="%s" stroke="#c8b0a4" stroke-width="5"/>' % (
        smooth([(234, 280), (278, 280), (284, 340), (228, 340)]), fill))


def ghost_face(doc, cover):
    """The ghost head with whatever cover(doc) draws over it cut away: the part of the head a hair
    icon shows, to lay over that icon. It is drawn in the base skin colour, as the skin offset that
    tints it then gives the skin the character wears."""
    start = len(doc.body)
    cover(doc)
    covering = doc.body[start:]
    del doc.body[start:]
    # The cover's own colours do not matter: every painted pixel of it hides the head.
    black = [re.sub(r'(fill|stroke)="(?!none")[^"]*"', r'\1="black"', e) for e in covering]
    vx, vy, vw, vh = doc.view
    mid = doc.uid("m")
    doc.defs.append('<mask id="%s" maskUnits="userSpaceOnUse" x="%.1f" y="%.1f" width="%.1f" height="%.1f">'
                    '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="white"/>%s</mask>'
                    % (mid, vx, vy, vw, vh, vx, vy, vw, vh, "".join(black)))
    doc.add('<g mask="url(#%s)">' % mid)
    ghost_head(doc, SKIN_BASE)
    doc.add('</g>')


def ghost_legs(doc):
    doc.add('<path d="%s" fill="%s" stroke="#c8b0a4" stroke-width="5"/>' % (smooth(figure.BODY), GHOST))


# --- body ---------------------------------------------------------------------------------------------------------

def _body_draw(ears):
    def draw(v):
        f, l = split_of(figure.body, ears)
        return [[Image("", f, "Skin"), Image("Line", l), Image("Undersuit", doc_of(figure.undersuit))]]
    return draw


def _body_icon(ears):
    def icon(doc, v):
        figure.body(doc, doc, ears)
        figure.undersuit(doc)
    return icon


add("Body01", "Body", [()], _body_draw("round"), _body_icon("round"), (96, 56, 320, 320),
    guid="f995bebe-128e-4957-a982-1ae418d77f5a", sprite_name="Body")
add("BodyElf", "Body", [()], _body_draw("elf"), _body_icon("elf"), (96, 56, 320, 320))

# --- face ---------------------------------------------------------------------------------------------------------

for i, style in enumerate(face.EYE_STYLES):
    add("Eyes" + style, "Eyes", face.IRIS_ORDER,
        (lambda st: lambda v: [[Image("", doc_of(face.eyes, st, face.IRIS_ORDER[v]))]])(style),
        (lambda st: lambda doc, v: (ghost_head(doc), face.eyes(doc, st, face.IRIS_ORDER[v])))(style),
        (150, 150, 212, 116))

for style in face.DRAWN_EYES:  # no iris, so no iris colours
    add("Eyes" + style, "Eyes", [()],
        (lambda st: lambda v: [[Image("", doc_of(face.eyes, st))]])(style),
        (lambda st: lambda doc, v: (ghost_head(doc), face.eyes(doc, st)))(style),
        (150, 150, 212, 116))

for style in face.BROW_STYLES:
    add("Brows" + style, "Eyebrows", [()],
        (lambda st: lambda v: [[Image("", doc_of(face.eyebrows, st), "Hair")]])(style),
        (lambda st: lambda doc, v: (ghost_head(doc), face.eyebrows(doc, st)))(style),
        (160, 130, 192, 80))

for style in face.MOUTH_STYLES:
    add("Mouth" + style, "Mouth", [()],
        (lambda st: lambda v: [[Image("", doc_of(face.mouth, st))]])(style),
        (lambda st: lambda doc, v: (ghost_head(doc), face.mouth(doc, st)))(style),
        (206, 222, 100, 64))

for style in face.FACE_STYLES:
    add("Face" + style, "Face", [()],
        (lambda st: lambda v: [[Image("", doc_of(face.face_detail, st))]])(style),
        (lambda st: lambda doc, v: (ghost_head(doc), face.face_detail(doc, st)))(style),
        (140, 180, 232, 110))

# --- hair ---------------------------------------------------------------------------------------------------------


def _front_draw(st):
    def draw(v):
        f, l = split_of(hair.draw_front, st)
        sets = [[Image("Front", f, "Hair"), Image("FrontLine", l)]]
        if st.back:
            bf, bl = split_of(hair.draw_back, st)
            sets.append([Image("Back", bf, "Hair"), Image("BackLine", bl)])
        return sets
    return draw


def _front_icon(st):
    def icon(doc, v):
        hair.draw_back(doc, doc, st)
        ghost_head(doc)
        hair.draw_front(doc, doc, st)
    return icon


def _front_face(st):
    return lambda doc, v: ghost_face(doc, lambda d: hair.draw_front(d, d, st))


def _parted_draw(p):
    def draw(v):
        st = p.variants[v]
        f, l = split_of(hair.draw_front, st)
        bf, bl = split_of(hair.draw_back, st)
        return [[Image("Front", f, "Hair"), Image("FrontLine", l)], [Image("Back", bf, "Hair"), Image("BackLine", bl)]]
    return draw


def _parted_icon(p):
    def icon(doc, v):
        _front_icon(p.variants[v])(doc, v)
    return icon


FRONT_KEYS = {"Bob": "HairBob"}  # the first style kept its key from the first content set
for st in hair.front_styles():
    key = FRONT_KEYS.get(st.name, "HairFront" + st.name)
    add(key, "Hair", [()], _front_draw(st), _front_icon(st), (80, 0, 352, 352),
        guid="ef622b18-780d-4b1c-b4b3-c10c2eef6b1f" if st.name == "Bob" else None, face=_front_face(st))

for p in hair.parted_styles():  # parted to the left and to the right
    add("HairFront" + p.name, "Hair", [(False,), (True,)], _parted_draw(p), _parted_icon(p), (80, 0, 352, 352),
        face=_front_face(p.variants[0]))


def _back_draw(st):
    def draw(v):
        sets = []
        f, l = split_of(hair.draw_back, st)
        images = [Image("", f, "Hair"), Image("Line", l)]
        if st.ties_back:
            images.append(Image("Ties", plain(st.ties_back)))
        sets.append(images)
        if st.over_front:
            ff, fl = split_of(hair.draw_front, st)
            images = [Image("Front", ff, "Hair"), Image("FrontLine", fl)]
            if st.ties_front:
                images.append(Image("FrontTies", plain(st.ties_front)))
            sets.append(images)
        return sets
    return draw


def _back_icon(st):
    def icon(doc, v):
        hair.draw_back(doc, doc, st)
        doc.add(st.ties_back)
        ghost_head(doc)
        if st.over_front:
            hair.draw_front(doc, doc, st)
            doc.add(st.ties_front)
    return icon


def _back_face(st):
    def cover(doc):
        if st.over_front:
            hair.draw_front(doc, doc, st)
            doc.add(st.ties_front)
    return lambda doc, v: ghost_face(doc, cover)


for st in hair.back_styles():
    view = (40, 0, 432, 620) if st.name not in ("Bun",) else (96, 0, 320, 320)
    add("HairBack" + st.name, "BackHair", [()], _back_draw(st), _back_icon(st), view, face=_back_face(st))

# --- clothes --------------------------------------------------------------------------------------------------------


def garment(key, category, fn, variants, view, back=None, second_layer=False, on_head=False):
    """A single-image garment: fn(doc, *variant) draws variant; back(doc, *variant) optionally draws a piece
    on the category's second layer. With second_layer the piece itself goes on the category's second layer
    and the first stays empty."""
    def draw(v):
        sets = [[Image(str(v) if len(variants) > 1 else "", doc_of(fn, *variants[v]))]]
        if second_layer:
            sets.insert(0, [])
        if back:
            sets.append([Image("Back" + (str(v) if len(variants) > 1 else ""), doc_of(back, *variants[v][:1]))])
        return sets

    def icon(doc, v):
        if back:
            back(doc, *variants[v][:1])
        if on_head:  # pieces that only read as what they are when worn on a head
            ghost_head(doc)
        fn(doc, *variants[v])
    add(key, category, variants, draw, icon, view)


TOP = (104, 292, 304, 304)
garment("TopTee", "Tops", C.tee, [("#f6a5b8",), ("#ffffff", "#6a9ad8"), ("#8ad0c0",), ("#f8d86a",)], TOP)
garment("TopBlouse", "Tops", C.blouse, [("#9ac8f0", "#ffffff"), ("#ffffff", "#ffffff"), ("#f4c0d0", "#ffffff")], TOP)
garment("TopSweater", "Tops", C.sweater, [("#e8c070", "#ffffff"), ("#c84a5a", "#ffffff"), ("#6a8ac8", "#f4e8d0")], TOP)
garment("TopCamisole", "Tops", C.camisole, [("#b8e0c8",), ("#ffffff",), ("#2a2a3a", "#e05a8a")], TOP)
garment("TopSailor", "Tops", C.sailor, [("#ffffff", "#2a3a7a", "#e03a4a"), ("#ffffff", "#3a6a4a", "#f0c040")], TOP)
garment("TopStripes", "Tops", C.stripe_tee, [("#ffffff", "#3a5aa8"), ("#ffffff", "#e04a4a"), ("#2a2a3a", "#f4f0e8")], TOP)
garment("TopPuffBlouse", "Tops", C.puff_blouse, [("#fff0c8", "#e06080"), ("#d8ecff", "#4a7ac8")], TOP)
garment("TopTurtleneck", "Tops", C.turtleneck, [("#7a5aa8",), ("#f4e8d0",), ("#3a3a40",)], TOP)

SKIRT = (112, 470, 288, 220)
LONG = (96, 470, 320, 450)
TROUSERS = (128, 470, 256, 490)
garment("SkirtPleated", "Bottoms", C.pleated_skirt,
        [("#3a4a8a",), ("#c83a4a", C.plaid("#2a2a3a", "#f8e070", 120, 470, 400, 700, 36)), ("#3a3a40",)], SKIRT)
garment("SkirtFlare", "Bottoms", C.flare_skirt, [("#f08aa0", "#ffffff"), ("#8ac8f0", "#ffffff")], SKIRT)
garment("SkirtLong", "Bottoms", C.long_skirt, [("#c8a878",), ("#5a7a5a", C.dots("#f4e8d0", 120, 500, 400, 910, 30, 4))], LONG)
garment("SkirtTutu", "Bottoms", C.tutu, [("#f4b0d0", "#ffffff"), ("#c8b0f0", "#ffffff")], SKIRT)
garment("Jeans", "Bottoms", C.jeans, [("#4a6aa8",), ("#3a3a4a",)], TROUSERS)
garment("Shorts", "Bottoms", C.shorts, [("#e0d0a8", True), ("#4a6aa8", True), ("#f4a0b8", None)], (128, 470, 256, 200))
garment("Culottes", "Bottoms", C.culottes, [("#5a8a6a",), ("#e0b070",)], (112, 470, 288, 360))
garment("TrousersWide", "Bottoms", C.wide_trousers, [("#e8e0d0", "#8a6a4a"), ("#3a3a4a", "#2a2a2a"), ("#c8506a", None)],
        (112, 470, 288, 490))

DRESS = (88, 292, 336, 420)
garment("DressSun", "Dresses", C.sundress,
        [("#f8d060",), ("#8ad0f0", C.dots("#ffffff", 100, 380, 420, 720, 26, 4)), ("#f49ab0",)], DRESS)
garment("DressPuff", "Dresses", C.puff_dress, [("#f4a0c0", "#ffffff"), ("#a0c8f4", "#ffffff")], DRESS)
garment("DressGown", "Dresses", C.ball_gown, [("#a8c8f8", "#ffffff"), ("#f4b0c8", "#ffffff")], (40, 292, 432, 720))
garment("DressSailor", "Dresses", C.sailor_dress, [("#ffffff", "#2a3a7a", "#e03a4a"), ("#2a3a6a", "#ffffff", "#e03a4a")], DRESS)
garment("Jumpsuit", "Dresses", C.jumpsuit, [("#c85a4a", "#5a3a2a"), ("#4a6a5a", "#2a2a2a")], (96, 292, 320, 670))

OUTER = (88, 292, 336, 336)
garment("JacketDenim", "Outerwear", C.denim_jacket, [("#5a80c0",), ("#3a3a4a",)], OUTER)
garment("Cardigan", "Outerwear", C.cardigan, [("#f0c8d8", "#ffffff"), ("#f4e8c8", "#c89a60"), ("#8aa0c8", "#ffffff")], OUTER)
garment("CoatLong", "Outerwear", C.coat, [("#c8a070", "#5a3a20"), ("#3a3a4a", "#c8c8d0")], (80, 292, 352, 520),
        back=C.coat_back)
garment("Hoodie", "Outerwear", C.hoodie, [("#8ac0a0",), ("#f4a0b0",), ("#5a5a66",)], OUTER)
garment("Blazer", "Outerwear", C.blazer, [("#3a4a6a", "#e0c060"), ("#b03a3a", "#ffffff")], OUTER)

SOCKS = (168, 720, 176, 300)
garment("SocksAnkle", "Legwear", lambda d, c, f=None: A.socks(d, c, 918, "", f),
        [("#ffffff", "#ffffff"), ("#f4a0b8", None), ("#2a2a3a", None)], (168, 880, 176, 140))
garment("SocksKnee", "Legwear", lambda d, c, p="": A.socks(d, c, 770, p),
        [("#ffffff",), ("#2a3a6a",), ("#ffffff", A.stripes("#f07090", 780, 1010, 28, 12))], SOCKS)
garment("Stockings", "Legwear", lambda d, c, p="": A.socks(d, c, 680, p, None, False),
        [("#2a2a32",), ("#ffffff", A.dots("#f4a0b8", 120, 680, 400, 1010, 24, 4))], (150, 660, 212, 360))
garment("Tights", "Legwear", A.tights, [("#3a3a44",), ("#e8b0b8",)], (128, 470, 256, 550))
garment("LegWarmers", "Legwear", A.leg_warmers, [("#f4b0c8",), ("#f4e8d0",)], (160, 830, 192, 140))

SHOES = (164, 880, 184, 140)
garment("Sneakers", "Shoes", A.sneakers, [("#4a8ad8",), ("#f06a7a",), ("#ffffff", "#e8e8e8", "#4a8ad8")], SHOES)
garment("MaryJanes", "Shoes", A.mary_janes, [("#c83a4a",), ("#2a2a32",)], SHOES)
garment("BootsAnkle", "Shoes", lambda d, c: A.boots(d, c, 900, None, True), [("#6a4a3a",), ("#2a2a32",)], (164, 860, 184, 164))
garment("BootsTall", "Shoes", lambda d, c: A.boots(d, c, 790), [("#6a4a3a",), ("#f4f0e8",)], (160, 760, 192, 264))
garment("Sandals", "Shoes", A.sandals, [("#c89a60",), ("#f4a0b8",)], SHOES)
garment("RainBoots", "Shoes", A.rain_boots, [("#f0c030",), ("#e05a6a",)], (156, 790, 200, 234))

HAT = (40, -20, 432, 280)
garment("Beret", "Hats", A.beret, [("#c83a4a",), ("#3a3a4a",), ("#f4e8d0",)], HAT)
garment("Cap", "Hats", A.cap, [("#e04a4a",), ("#4a7ac8",)], HAT)
garment("SunHat", "Hats", A.sun_hat, [("#f0dca0", "#e06080"), ("#ffffff", "#4a8ad8")], HAT)
garment("WitchHat", "Hats", A.witch_hat, [("#3a2a4a", "#8a5ab8")], HAT)
garment("Crown", "Hats", A.crown, [("#f0c840", "#e03a5a"), ("#d8dce8", "#4a8ad8")], (150, 0, 212, 120))
garment("CatEars", "Hats", A.cat_ears, [("#3a3a3a",), ("#f4f0e8",), ("#d08a40",)], (100, 0, 312, 220))


def hood_item(key, ears, variants):
    def front(d, c, inner="#f4b0b8"):
        A.hood(d, c, ears, inner)
    garment(key, "Hoods", front, variants, (60, -70, 392, 500), back=A.hood_lining)


hood_item("Hood", None, [("#8ac0a0",), ("#f4a0b0",), ("#5a5a66",)])
hood_item("HoodBear", "bear", [("#a0704a", "#f4d0a0"), ("#f4f0e8", "#f4b0b8")])
hood_item("HoodCat", "cat", [("#3a3a3a", "#f4a0b0"), ("#e09a50", "#f4d0a0")])
hood_item("HoodBunny", "bunny", [("#f4f0f4", "#f4b0c8"), ("#f4c0d8", "#ffffff")])

NECK = (196, 280, 120, 210)
garment("NeckBow", "Neck", A.ribbon_bow, [("#e0405a",), ("#2a3a7a",), ("#f4a0c0",)], (196, 300, 120, 90))
garment("NeckTie", "Neck", A.necktie, [("#2a3a7a", "#e0c060"), ("#c83a4a", "#2a2a32")], NECK)
garment("Pearls", "Neck", A.pearls, [("#ffffff",)], (200, 300, 112, 104))
garment("Scarf", "Neck", A.scarf, [("#e05050", "#ffffff"), ("#4a7ac8", "#f4e8d0")], NECK)
garment("Choker", "Neck", A.choker, [("#2a2a2a", "#e0405a"), ("#f4f0e8", "#4a8ad8")], (210, 280, 92, 60))
garment("BowTie", "Neck", A.bow_tie, [("#c83a4a",), ("#2a2a32",)], (210, 306, 92, 64))

garment("GlassesRound", "Glasses", A.glasses, [("#6a4a2a",), ("#2a2a32",), ("#e0b040",)], (146, 164, 220, 92), on_head=True)
garment("GlassesHeart", "Glasses", A.heart_glasses, [("#f06090",), ("#3a3a44",)], (146, 164, 220, 92), on_head=True)
garment("StarClips", "FrontAccessories", A.star_clips, [("#f8d040",), ("#f490c0",), ("#8ad0f0",)], (152, 88, 80, 70),
        second_layer=True)
garment("Headphones", "FrontAccessories", A.headphones, [("#3a3a4a", "#f06080"), ("#ffffff", "#8ad0f0")], (104, 20, 304, 250))
garment("BagCrossbody", "Bags", A.crossbody_bag, [("#c87a4a",), ("#f490b0",)], (180, 320, 210, 300))

WINGS = (20, 230, 472, 340)
garment("WingsAngel", "BackAccessories", A.angel_wings, [("#ffffff",)], WINGS)
garment("WingsFairy", "BackAccessories", A.fairy_wings, [("#a0d8f8",), ("#f8c0e0",), ("#c0f0c0",)], WINGS)
garment("WingsBat", "BackAccessories", A.bat_wings, [("#5a3a7a",), ("#2a2a32",)], WINGS)


def two_part(key, category, back_fn, front_fn, variants, view):
    def draw(v):
        tag = str(v) if len(variants) > 1 else ""
        return [[Image(tag, doc_of(back_fn, *variants[v]))], [Image("Front" + tag, doc_of(front_fn, *variants[v][:1]))]]

    def icon(doc, v):
        back_fn(doc, *variants[v])
        front_fn(doc, *variants[v][:1])
    add(key, category, variants, draw, icon, view)


two_part("Backpack", "BackAccessories", A.backpack, A.backpack_straps, [("#f0a040",), ("#4a8ad8",)], (150, 300, 212, 280))
two_part("Cape", "BackAccessories", A.cape, A.cape_clasp, [("#c83a4a", "#c83a4a"), ("#3a2a5a", "#3a2a5a")], (80, 316, 352, 480))
garment("TailCat", "Tails", A.tail, [("#d08a40", "#ffffff"), ("#3a3a3a", None)], (290, 400, 170, 214))


# --- the second wardrobe ----------------------------------------------------------------------------------------------

garment("TopTank", "Tops", C.tank, [("#f4f0e8", "#e06080"), ("#8ad0c0", "#ffffff"), ("#2a2a3a", "#f8d040")], TOP)
garment("TopLongTee", "Tops", C.long_tee, [("#f8d86a", "#e06a4a"), ("#c8e0f8", "#4a7ac8"), ("#f4b0c8", "#ffffff")], TOP)
garment("TopCrop", "Tops", C.crop_top, [("#f4a0b8", "#ffffff"), ("#3a3a44", "#f06080"), ("#b8e0c8", "#4a8a6a")], TOP)
garment("TopPolo", "Tops", C.polo, [("#4a8ad8", "#ffffff"), ("#ffffff", "#e04a4a"), ("#5aa06a", "#f4e8d0")], TOP)
garment("TopRaglan", "Tops", C.raglan, [("#ffffff", "#3a5aa8"), ("#f4e8d0", "#c83a4a"), ("#e0e0e8", "#2a2a32")], TOP)
garment("TopHeart", "Tops", C.heart_tee, [("#ffffff", "#f06090"), ("#f4c0d0", "#e03a5a"), ("#c8b0f0", "#ffffff")], TOP)
garment("TopRuffle", "Tops", C.ruffle_blouse, [("#ffffff", "#f4e8d0"), ("#f8e0e8", "#ffffff"), ("#2a2a3a", "#ffffff")], TOP)
garment("TopOffShoulder", "Tops", C.off_shoulder, [("#f8f0e0", "#ffffff"), ("#e06a7a", "#f8c8d0"), ("#8ab0e8", "#ffffff")],
        TOP)
garment("TopVest", "Tops", C.vest_top, [("#c8a070", "#ffffff"), ("#3a4a6a", "#ffffff"), ("#f4c0d0", "#ffffff")], TOP)
garment("TopHoodie", "Tops", C.hoodie_top, [("#a8c8f0", "#ffffff"), ("#f8d070", "#ffffff"), ("#5a5a66", "#f06080")], TOP)

garment("SkirtALine", "Bottoms", C.a_line_skirt, [("#2a2a3a", "#e03a5a"), ("#f4a0b8", "#ffffff"), ("#4a6aa8", "#f0d060")], SKIRT)
garment("SkirtPencil", "Bottoms", C.pencil_skirt, [("#3a3a44",), ("#c83a4a",), ("#e8dcc8",)], (112, 470, 288, 300))
garment("SkirtTiered", "Bottoms", C.tiered_skirt, [("#f4c0d0", "#ffffff"), ("#c8e0a0", "#ffffff"), ("#f8e0a0", "#e08a4a")],
        (96, 470, 320, 260))
garment("OverallShorts", "Bottoms", C.overall_shorts, [("#4a6aa8", "#4a6aa8"), ("#f4a0b8", "#ffffff")], (112, 330, 288, 320))
garment("Leggings", "Bottoms", C.leggings, [("#2a2a32",), ("#8a5ab8", ), ("#f4a0b8", C.dots("#ffffff", 120, 500, 400, 940, 26, 4))],
        TROUSERS)
garment("CargoTrousers", "Bottoms", C.cargo_trousers, [("#8a8a5a",), ("#c8b090",), ("#3a3a40",)], TROUSERS)

garment("DressMaxi", "Dresses", C.maxi_dress, [("#f49ab0",), ("#8ac0e8", C.dots("#ffffff", 100, 380, 420, 960, 30, 4)),
                                               ("#f8e090",)], (88, 292, 336, 680))
garment("DressFrilly", "Dresses", C.frilly_dress, [("#2a2a3a", "#ffffff"), ("#f4a0c0", "#ffffff"), ("#a0c8f4", "#ffffff")],
        DRESS)
garment("DressPinafore", "Dresses", C.pinafore, [("#c83a4a", "#ffffff"), ("#3a4a6a", "#ffffff"), ("#8ac0a0", "#f8f0e0")],
        DRESS)
garment("DressShirt", "Dresses", C.shirt_dress, [("#a8c8f0", "#3a3a44"), ("#f4e8d0", "#8a5a3a"), ("#f8c8d8", "#ffffff")],
        DRESS)
garment("DressWrap", "Dresses", C.wrap_dress, [("#c83a5a", "#f8d0d8"), ("#3a6a5a", "#f4e8d0"), ("#f8b070", "#ffffff")],
        (88, 292, 336, 460))
garment("DressParty", "Dresses", C.party_dress, [("#8a5ab8", "#f8d040"), ("#f06090", "#ffffff"), ("#4a8ad8", "#ffffff")],
        DRESS)

garment("Bomber", "Outerwear", C.bomber, [("#3a4a3a", "#e08a3a"), ("#f4a0b8", "#ffffff"), ("#2a2a32", "#c83a4a")], OUTER)
garment("Gilet", "Outerwear", C.gilet, [("#e05a4a", "#f4e8d0"), ("#4a6a9a", "#ffffff"), ("#f4e8d0", "#c8a070")], OUTER)
garment("Raincoat", "Outerwear", C.raincoat, [("#f8d030", "#ffffff"), ("#8ad0f0", "#ffffff"), ("#f08aa0", "#ffffff")],
        (80, 292, 352, 440))
garment("Puffer", "Outerwear", C.puffer, [("#f4f0e8", "#8a8a90"), ("#e04a4a", "#ffffff"), ("#3a3a4a", "#c8c8d0")], OUTER)
garment("KimonoJacket", "Outerwear", C.kimono_jacket, [("#f4a0b8", "#ffffff"), ("#3a4a7a", "#f8d040"),
                                                       ("#8ac0a0", "#ffffff")], OUTER)

garment("ThighHighs", "Legwear", A.thigh_highs, [("#2a2a32", "#e0405a"), ("#ffffff", "#f4a0b8"), ("#f4f0e8", "#3a5aa8")],
        (150, 680, 212, 340))
garment("TightsStriped", "Legwear", A.striped_tights, [("#ffffff", "#f07090"), ("#2a2a32", "#8a5ab8"), ("#f8f0e0", "#4a8ad8")],
        (128, 470, 256, 550))
garment("TightsFishnet", "Legwear", A.fishnet_tights, [("#2a2a32",)], (128, 470, 256, 550))

garment("Loafers", "Shoes", A.loafers, [("#5a3a2a", "#3a2a20"), ("#2a2a32", "#c83a4a")], SHOES)
garment("Heels", "Shoes", A.heels, [("#c83a4a",), ("#2a2a32",), ("#f4c0d0",)], SHOES)
garment("HighTops", "Shoes", A.high_tops, [("#e04a4a", "#ffffff"), ("#2a2a32", "#ffffff"), ("#f8d040", "#ffffff")],
        (164, 880, 184, 140))
garment("BunnySlippers", "Shoes", A.bunny_slippers, [("#ffffff",), ("#f4c0d8", "#ffffff")], (160, 900, 192, 124))
garment("BalletFlats", "Shoes", A.ballet_flats, [("#f4b0c8",), ("#e8dcc8",), ("#c83a4a",)], SHOES)

garment("Beanie", "Hats", A.beanie, [("#e05a5a", "#ffffff"), ("#4a7ac8", "#f8d040"), ("#f4e8d0", "#f4a0b8")], HAT)
garment("BucketHat", "Hats", A.bucket_hat, [("#f4e8d0", "#5a3a2a"), ("#8ac0a0", "#ffffff"), ("#3a3a44", "#e05a5a")], HAT)
garment("TopHat", "Hats", A.top_hat, [("#2a2a32", "#c83a4a"), ("#8a5ab8", "#f8d040")], (120, -30, 272, 170))
garment("Headband", "Hats", A.headband, [("#e05a7a", None), ("#2a2a32", "#f4a0b8"), ("#4a8ad8", "#ffffff")], (100, 30, 312, 190))
garment("BigBow", "Hats", A.big_bow, [("#e03a5a",), ("#2a2a32",), ("#f4f0e8",)], (230, 20, 150, 110))
garment("FlowerCrown", "Hats", A.flower_crown, [("#f490b0",), ("#b898f0",), ("#f8d050",)], (120, 40, 272, 110))
garment("Tiara", "Hats", A.tiara, [("#e8e4f0", "#f06090"), ("#f0c840", "#4a8ad8")], (170, 30, 172, 100))
garment("Bandana", "Hats", A.bandana, [("#e04a4a", "#ffffff"), ("#3a5aa8", "#ffffff")], (120, 20, 312, 180))
hood_item("HoodFox", "fox", [("#e0883a", "#ffffff"), ("#f4f0e8", "#f4b0b8")])
garment("HoodDino", "Hoods", A.hood_dino, [("#7ac07a", "#f8d040"), ("#8ab0e8", "#f4a0b8")], (60, -70, 392, 500),
        back=A.hood_lining)

garment("Locket", "Neck", A.locket, [("#e8c050",), ("#d0d4e0",)], (210, 300, 92, 90))
garment("Neckerchief", "Neck", A.neckerchief, [("#e04a4a", "#ffffff"), ("#3a5aa8", "#ffffff"), ("#f8d040", "#e06a4a")],
        (210, 306, 92, 84))
garment("Jabot", "Neck", A.jabot, [("#ffffff", "#c83a4a"), ("#f4e8d0", "#4a8ad8")], (216, 320, 80, 80))
garment("Medal", "Neck", A.medal, [("#f0c840", "#e04a4a"), ("#d0d4e0", "#4a7ac8")], (216, 300, 80, 120))

garment("GlassesSquare", "Glasses", A.square_glasses, [("#2a2a32",), ("#c83a4a",), ("#8a5a3a",)], (146, 164, 220, 92), on_head=True)
garment("Sunglasses", "Glasses", A.sunglasses, [("#2a2a32",), ("#e8c050", "#8a4a2a"), ("#f06090", "#5a2a4a")],
        (146, 164, 220, 92), on_head=True)
garment("GlassesStar", "Glasses", A.star_glasses, [("#f8d040",), ("#f06090",), ("#8ad0f0",)], (146, 164, 220, 100), on_head=True)
garment("Monocle", "Glasses", A.monocle, [("#e8c050",), ("#2a2a32",)], (160, 170, 120, 180), on_head=True)
garment("Goggles", "Glasses", A.goggles, [("#8a5a3a", "#8ad0f0"), ("#3a3a44", "#f8d070")], (130, 170, 252, 84), on_head=True)
garment("EyePatch", "Glasses", A.eye_patch, [("#2a2a32",), ("#c83a4a",)], (140, 160, 240, 90), on_head=True)

EARS = (80, -120, 352, 320)
garment("EarsFox", "Ears", A.fox_ears, [("#e0883a", "#ffffff"), ("#f4f0e8", "#f4c8c0"), ("#5a5a66", "#ffffff")], EARS, on_head=True)
garment("EarsBunny", "Ears", A.bunny_ears, [("#ffffff", "#f4b0c8"), ("#c8a080", "#f4d0c0"), ("#3a3a44", "#f4b0c8")], EARS, on_head=True)
garment("EarsBear", "Ears", A.bear_ears, [("#a0704a", "#f4d0a0"), ("#f4f0e8", "#f4b0c8"), ("#3a3a3a", "#8a8a90")], EARS, on_head=True)
garment("EarsDog", "Ears", A.dog_ears, [("#c89060",), ("#5a3a2a",), ("#f4e8d0",)], (80, 40, 352, 220), on_head=True)
garment("EarsMouse", "Ears", A.mouse_ears, [("#3a3a44", "#f4b0c8"), ("#c8c8d0", "#f4b0c8")], EARS, on_head=True)
garment("HornsDevil", "Ears", A.devil_horns, [("#c83a3a",), ("#2a2a32",)], (160, -20, 192, 120), on_head=True)
garment("HornUnicorn", "Ears", A.unicorn_horn, [("#f8e8a0",), ("#f4c0e0",), ("#c0e8f8",)], (200, -40, 112, 140), on_head=True)
garment("Antlers", "Ears", A.antlers, [("#a07a50",), ("#d8c8a0",)], (120, -40, 272, 140), on_head=True)
garment("HornsDragon", "Ears", A.dragon_horns, [("#5a8a6a",), ("#e8d8b0",), ("#6a4a8a",)], (100, -10, 312, 120), on_head=True)

TAILS = (280, 340, 210, 320)
garment("TailFox", "Tails", A.fox_tail, [("#e0883a", "#ffffff"), ("#f4f0e8", "#f4f0e8"), ("#5a5a66", "#ffffff")], TAILS)
garment("TailBunny", "Tails", A.bunny_tail, [("#ffffff",), ("#c8a080",)], (290, 560, 80, 80))
garment("TailDevil", "Tails", A.devil_tail, [("#c83a3a",), ("#2a2a32",)], TAILS)
garment("TailDragon", "Tails", A.dragon_tail, [("#5a8a6a", "#f8d070"), ("#6a4a8a", "#f4a0c8")], (280, 530, 210, 120))
garment("TailMouse", "Tails", A.mouse_tail, [("#c8a0a0",), ("#3a3a44",)], (290, 490, 200, 120))

garment("Tote", "Bags", A.tote, [("#f4e8d0", "#f06090"), ("#8ac0a0", "#ffffff"), ("#3a3a44", "#f8d040")], (320, 350, 110, 180))
garment("Handbag", "Bags", A.handbag, [("#c83a4a",), ("#2a2a32",), ("#f4c0d0",)], (360, 560, 100, 130))
garment("Pochette", "Bags", A.pochette, [("#f8d040",), ("#8a5ab8",)], (260, 320, 80, 240))
garment("WaistBag", "Bags", A.waist_bag, [("#3a3a44", "#e04a4a"), ("#f4a0b8", "#ffffff")], (180, 510, 152, 80))
garment("Satchel", "Bags", A.satchel, [("#a0603a",), ("#3a5a7a",)], (130, 320, 190, 290))
garment("BagHeart", "Bags", A.heart_bag, [("#f06090",), ("#e03a4a",), ("#c8b0f0",)], (200, 320, 170, 300))

HELD = (300, 380, 220, 360)
garment("WandStar", "HandItems", A.wand_star, [("#f8d040",), ("#f490c0",), ("#8ad0f0",)], (340, 500, 140, 220))
garment("Umbrella", "HandItems", A.umbrella, [("#e04a5a",), ("#4a8ad8",), ("#f8d040",)], (200, 0, 300, 720))
garment("HeldFlower", "HandItems", A.held_flower, [("#f490b0",), ("#ffffff",), ("#b898f0",)], (360, 540, 110, 180))
garment("HeldBalloon", "HandItems", A.held_balloon, [("#f06a6a",), ("#70b0f0",), ("#f8d050",)], (340, 300, 160, 400))
garment("Phone", "HandItems", A.phone, [("#f4a0b8",), ("#3a3a44",), ("#8ad0f0",)], (370, 600, 90, 90))
garment("IceCreamCone", "HandItems", A.ice_cream_cone, [("#f8c8d8",), ("#b8e8c8",), ("#8a5a3a",)], (370, 560, 90, 150))
garment("Book", "HandItems", A.book, [("#4a7ac8",), ("#c83a4a",), ("#5aa06a",)], (360, 590, 100, 120))
garment("Lollipop", "HandItems", A.lollipop, [("#f06090",), ("#8ad0f0",), ("#f8d040",)], (360, 500, 110, 200))
garment("Microphone", "HandItems", A.microphone, [("#3a3a44",), ("#f4a0c0",)], (370, 580, 90, 130))
garment("Sword", "HandItems", A.sword, [("#8a5a3a",), ("#3a4a8a",)], (360, 400, 110, 310))
garment("Parasol", "HandItems", A.parasol, [("#f4c0d0", "#ffffff"), ("#ffffff", "#f4c0d0"), ("#c8e0f8", "#ffffff")],
        (300, 240, 212, 480), back=A.parasol_canopy)

garment("Hairpins", "FrontAccessories", A.hairpins, [("#f8d040",), ("#f06090",), ("#2a2a32",)], (290, 96, 70, 70),
        second_layer=True)
garment("FlowerClip", "FrontAccessories", A.flower_clip, [("#f490b0",), ("#ffffff",), ("#f8d050",)], (296, 86, 70, 70),
        second_layer=True)
garment("RibbonClip", "FrontAccessories", A.ribbon_clip, [("#e0405a",), ("#4a8ad8",), ("#f4f0e8",)], (148, 90, 70, 70),
        second_layer=True)
garment("WingsButterfly", "BackAccessories", A.butterfly_wings, [("#f8a040", "#3a2a2a"), ("#80b0f0", "#ffffff"),
                                                                 ("#f4a0c8", "#8a5ab8")], WINGS)
garment("Halo", "BackAccessories", A.halo, [("#f8d850",), ("#ffffff",)], (160, 0, 192, 80))
garment("WingsDevil", "BackAccessories", A.devil_wings, [("#3a2a3a",), ("#c83a3a",)], (90, 280, 332, 160))

# --- defaults and sample outfits --------------------------------------------------------------------------------------

DEFAULT_HAIR = "Brown"
DEFAULT_SKIN = "Fair"
DEFAULT_ASSETS = ["Body01", "HairBob", "EyesRound", "BrowsSoft", "MouthSmile", "FaceBlush", "TopTee", "SkirtPleated",
                  "SocksAnkle", "MaryJanes"]

OUTFITS = [
    ("Picnic", "Blonde", "Light", [("Body01", 0), ("HairFrontCurtain", 0), ("HairBackTwinTails", 0), ("EyesSparkle", 1),
                                   ("BrowsSoft", 0), ("MouthGrin", 0), ("FaceBlush", 0), ("DressSun", 1),
                                   ("SocksAnkle", 0), ("MaryJanes", 0), ("SunHat", 0), ("NeckBow", 2)]),
    ("School day", "Black", "Porcelain", [("Body01", 0), ("HairFrontPrincess", 0), ("HairBackLong", 0), ("EyesAlmond", 3),
                                          ("BrowsStraight", 0), ("MouthSmile", 0), ("TopSailor", 0), ("SkirtPleated", 0),
                                          ("SocksKnee", 1), ("BootsAnkle", 1), ("Backpack", 0)]),
    # the hood hides the long back hair
    ("Rainy walk", "Red", "Tan", [("Body01", 0), ("HairFrontCowlick", 0), ("HairBackLong", 0), ("EyesRound", 2), ("BrowsWorried", 0),
                                  ("MouthOh", 0), ("FaceFreckles", 0), ("TopTurtleneck", 1), ("Culottes", 1),
                                  ("RainBoots", 0), ("HoodBear", 0), ("BagCrossbody", 0), ("SocksKnee", 0)]),
    ("Night out", "Pink", "Deep", [("Body01", 0), ("HairFrontWavy", 0), ("HairBackWaves", 0), ("EyesCat", 3),
                                   ("BrowsThin", 0), ("MouthTongue", 0), ("TopCamisole", 2), ("SkirtTutu", 0),
                                   ("Stockings", 0), ("BootsTall", 0), ("JacketDenim", 1), ("Choker", 0),
                                   ("GlassesHeart", 0), ("WingsBat", 0)]),
    ("Winter market", "Platinum", "Ebony", [("BodyElf", 0), ("HairFrontSideSweep", 0), ("HairBackBraids", 0),
                                            ("EyesSleepy", 1), ("BrowsSoft", 0), ("MouthCat", 0), ("FaceStar", 0),
                                            ("TopSweater", 2), ("Jeans", 0), ("Tights", 0), ("BootsAnkle", 0),
                                            ("CoatLong", 0), ("Scarf", 0), ("Beret", 1)]),
    ("Fairy tale", "Blue", "Mint", [("BodyElf", 0), ("HairFrontSpiky", 0), ("HairBackPonytail", 0), ("EyesWink", 4),
                                    ("BrowsDetermined", 0), ("MouthGrin", 0), ("DressGown", 0), ("Crown", 1),
                                    ("WingsFairy", 0), ("Sandals", 1), ("Pearls", 0)]),
    ("Fox festival", "Orange", "Golden", [("Body01", 0), ("HairFrontLayered", 0), ("HairBackHalfUp", 0), ("EyesDroopy", 4),
                                          ("BrowsArched", 0), ("MouthFang", 0), ("FaceWhiskers", 0), ("TopOffShoulder", 1),
                                          ("SkirtTiered", 2), ("ThighHighs", 1), ("BalletFlats", 2), ("EarsFox", 0),
                                          ("TailFox", 0), ("Parasol", 0), ("FlowerClip", 0)]),
    ("Rainy day", "Teal", "Espresso", [("Body01", 0), ("HairFrontCloud", 0), ("EyesDreamy", 1), ("BrowsThick", 0),
                                       ("MouthOpen", 0), ("FaceSparkles", 0), ("TopHoodie", 0), ("Leggings", 0),
                                       ("Raincoat", 0), ("RainBoots", 0), ("Umbrella", 2), ("GlassesSquare", 1),
                                       ("Pochette", 0)]),
    ("Little devil", "JetBlack", "Ivory", [("Body01", 0), ("HairFrontWispy", 0), ("HairBackDrills", 0), ("EyesSharp", 3),
                                           ("BrowsAngry", 0), ("MouthSmirk", 0), ("FaceMole", 0), ("DressFrilly", 0),
                                           ("TightsStriped", 1), ("Heels", 1), ("HornsDevil", 1), ("TailDevil", 1),
                                           ("WingsDevil", 0), ("Locket", 1)]),
]
