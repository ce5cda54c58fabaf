"""The dress catalogue: categories, assets and their variants, colour tables, the default character and
the sample outfits, with what each variant draws on which layer and the icons."""

from svg import *
from released import RELEASED
import figure
import face
import hair
import clothes as C
import accessories as A

VERSION = 3  # content version; assets first shipped in it are marked new (see released.py)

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
    # Held in the hand, in front of everything the figure wears.
    Category("HandItems", ["HandItem"], movable=True, folder="accessories/hand"),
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
    thumbnail into a doc framed by view."""

    def __init__(self, key, category, variants, draw, icon, view, guid=None, sprite_name=None):
        self.key = key
        self.sprite_name = sprite_name or key  # the sprites' names start with it
        self.category = CATEGORY[category]
        self.variants = variants
        self.draw = draw
        self.icon = icon
        self.view = view
        self.release = RELEASED.get(key, VERSION)
        self.guid = guid


ASSETS = []


def add(key, category, variants, draw, icon, view, guid=None, sprite_name=None):
    ASSETS.append(Asset(key, category, variants, draw, icon, view, guid, sprite_name))


GHOST = "#f2dccc"


def ghost_head(doc):
    """A pale head behind face and hair icons, so the piece reads as sitting on a face."""
    doc.add('<path d="%s" fill="%s" stroke="#c8b0a4" stroke-width="5"/>' % (smooth(figure.HEAD), GHOST))
    doc.add('<path d="%s" fill="%s" stroke="#c8b0a4" stroke-width="5"/>' % (
        smooth([(234, 280), (278, 280), (284, 340), (228, 340)]), GHOST))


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
        guid="ef622b18-780d-4b1c-b4b3-c10c2eef6b1f" if st.name == "Bob" else None)

for p in hair.parted_styles():  # parted to the left and to the right
    add("HairFront" + p.name, "Hair", [(False,), (True,)], _parted_draw(p), _parted_icon(p), (80, 0, 352, 352))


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


for st in hair.back_styles():
    view = (40, 0, 432, 620) if st.name not in ("Bun",) else (96, 0, 320, 320)
    add("HairBack" + st.name, "BackHair", [()], _back_draw(st), _back_icon(st), view)

# --- clothes --------------------------------------------------------------------------------------------------------


def garment(key, category, fn, variants, view, back=None, second_layer=False):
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

garment("GlassesRound", "Glasses", A.glasses, [("#6a4a2a",), ("#2a2a32",), ("#e0b040",)], (146, 164, 220, 92))
garment("GlassesHeart", "Glasses", A.heart_glasses, [("#f06090",), ("#3a3a44",)], (146, 164, 220, 92))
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
]
