"""The photo catalogue: backgrounds, props and speech bubbles, their categories and the catalogue, written
by generate.py. Props and bubbles are placed by their sprite's centre (IsSpriteCenterOrigin), so their
sprites carry a top-left pivot; backgrounds are drawn at twice their size in units so a share at render
scale 2 stays sharp, sit behind everything through a fixed sorting order and cannot be picked up."""

import photo_art as P
from released import RELEASED
from svg import Doc

SKIN_CATEGORY = "Hands"
DEFAULT_CATEGORY = "Characters"  # first in the toolbar, so the highlighted button is the palette shown
BACKGROUND_ORDER = -1000         # below any order the stage's sort hands out (it counts up from 0)
ICON_SIZE = 128
VERSION = 3                      # the content version: items not yet released are new in it


class Category:
    def __init__(self, name, folder, guid=None, text_area=(0, 0), background=False):
        self.name = name
        self.folder = folder
        self.guid = guid
        self.text_area = list(text_area)
        self.background = background


CATEGORIES = [
    Category("Backgrounds", "photo/backgrounds", background=True),
    Category("Bubbles", "bubbles", guid="d197b3d0-d168-4ed4-85ec-519fd17dbc3f", text_area=(280, 100)),
    Category("Food", "photo/food"),
    Category("Pets", "photo/pets"),
    Category("Nature", "photo/nature"),
    Category("Stickers", "photo/stickers"),
    Category(SKIN_CATEGORY, "photo/hands"),
]
CATEGORY = {c.name: c for c in CATEGORIES}
REPRESENTATIVE = {"Backgrounds": "BgPark", "Bubbles": "BubbleRound", "Food": "Cake", "Pets": "Cat",
                  "Nature": "Flowers", "Stickers": "StickerHeart", "Hands": "HandPeace"}


class Asset:
    """size: the canvas (w, h); draw(doc, *variant) or, for skin, split(fill_doc, line_doc) plus
    cuff(doc, *variant) drawn untinted under the hand."""

    def __init__(self, key, category, size, variants, draw=None, split=None, cuff=None, guid=None, border=None,
                 text=False, text_colour=(0.231, 0.165, 0.165, 1), area_from_sprite=True):
        self.key = key
        self.category = CATEGORY[category]
        self.size = size
        self.variants = variants
        self.draw = draw
        self.split = split
        self.cuff = cuff
        self.guid = guid
        self.border = border
        self.text = text
        self.text_colour = list(text_colour)
        self.area_from_sprite = area_from_sprite
        self.release = RELEASED.get(key, VERSION)


SQUARE = (300, 340)
ASSETS = [
    # backgrounds: 640 x 640 units
    Asset("BgPark", "Backgrounds", (640, 640), [("#8ccff4", "#e4f4fb", "#8ccc70"), ("#f4a070", "#fbe0c0", "#9abc60")],
          P.bg_park),
    Asset("BgBeach", "Backgrounds", (640, 640), [()], P.bg_beach),
    Asset("BgBedroom", "Backgrounds", (640, 640), [("#f8dce0", "#d8a878"), ("#dce8f8", "#c8a080")], P.bg_bedroom),
    Asset("BgNight", "Backgrounds", (640, 640), [()], P.bg_night),
    Asset("BgClassroom", "Backgrounds", (640, 640), [()], P.bg_classroom),
    Asset("BgSakura", "Backgrounds", (640, 640), [()], P.bg_sakura),
    # speech bubbles: the border insets frame the text area, tails and corners outside it
    Asset("BubbleRound", "Bubbles", (360, 250), [("#ffffff",), ("#fff0f4",), ("#eef6ff",)], P.bubble_round,
          guid="1e46e720-db41-40f0-b427-afeed2b34c62", border=(44, 92, 44, 40), text=True),
    Asset("BubbleSoft", "Bubbles", (360, 250), [("#ffe4ec",), ("#e0f4e8",), ("#fff4c8",)], P.bubble_soft,
          border=(44, 92, 44, 40), text=True, text_colour=(0.45, 0.2, 0.3, 1)),
    Asset("BubbleThought", "Bubbles", (380, 280), [("#ffffff",), ("#eef0ff",)], P.bubble_thought,
          border=(70, 110, 60, 50), text=True),
    Asset("BubbleShout", "Bubbles", (400, 280), [("#fff4a0",), ("#ffffff",), ("#ffd0d0",)], P.bubble_shout,
          border=(100, 90, 100, 90), text=True, text_colour=(0.6, 0.1, 0.12, 1)),
    # a caption banner takes the category's centred text area instead of its borders
    Asset("BubbleSign", "Bubbles", (400, 180), [("#fff8e8",), ("#f8d0dc",), ("#d8ecf8",)], P.bubble_sign, text=True,
          area_from_sprite=False),
    # food
    Asset("Cake", "Food", (300, 290), [("#f8e8c0", "#ffffff", "#e83a4a"), ("#8a5a3a", "#f8c8d8", "#e83a4a")], P.cake),
    Asset("IceCream", "Food", SQUARE, [("#f8c8d8", "#fff4e0"), ("#b8e8c8", "#8a5a3a"), ("#f8e090", "#f8b0c8")],
          P.ice_cream),
    Asset("Donut", "Food", (300, 300), [("#f49ab8", ("#ffffff", "#f8e070", "#70b0f0")),
                                        ("#7a4a30", ("#f49ab8", "#ffffff", "#80d080"))], P.donut),
    Asset("BubbleTea", "Food", SQUARE, [("#e8c8a0", "#f4f0e8"), ("#f4b8c8", "#ffffff"), ("#b8e0a0", "#ffffff")],
          P.bubble_tea),
    Asset("Strawberry", "Food", (300, 290), [()], P.strawberry),
    Asset("Cookie", "Food", (300, 300), [("#e0b070", "#5a3a2a")], P.cookie),
    # pets and toys
    Asset("Cat", "Pets", SQUARE, [("#f0a050", "#fff4e0"), ("#8a8a96", "#f4f4f8"), ("#f8e4c8", "#ffffff")], P.cat),
    Asset("Dog", "Pets", SQUARE, [("#e8c890", "#a06a40"), ("#f8f4ec", "#3a3a42")], P.dog),
    Asset("Bunny", "Pets", SQUARE, [("#f8f4f4",), ("#d8b898",)], P.bunny),
    Asset("Teddy", "Pets", SQUARE, [("#c08a5a", "#e0405a"), ("#f4d8e0", "#70a0e0")], P.teddy),
    Asset("Balloon", "Pets", (300, 400), [("#f06a6a",), ("#70b0f0",), ("#f8d050",), ("#a888e0",)], P.balloon),
    # plants and sky
    Asset("Flowers", "Nature", (300, 370), [("#f490b0", "#fff4e0"), ("#f8d050", "#dcf0ff"), ("#b898f0", "#fff0f4")],
          P.bouquet),
    Asset("PottedPlant", "Nature", (300, 340), [("#e07a5a",), ("#70a0d8",)], P.potted_plant),
    Asset("Tree", "Nature", (300, 390), [("#6ab85a", None), ("#6ab85a", "#e83a4a")], P.tree),
    Asset("Sun", "Nature", (300, 300), [()], P.sun),
    Asset("Cloud", "Nature", (300, 260), [("#ffffff",), ("#e8e8f4",)], P.cloud),
    Asset("Rainbow", "Nature", (400, 270), [()], P.rainbow),
    # stickers
    Asset("StickerHeart", "Stickers", (200, 200), [("#f06a8a",), ("#f8a0c0",), ("#e0405a",)], P.heart_sticker),
    Asset("StickerStar", "Stickers", (200, 200), [("#f8d040",), ("#80c8f0",)], P.star_sticker),
    Asset("StickerSparkles", "Stickers", (220, 200), [("#f8e070",), ("#ffffff",)], P.sparkles),
    Asset("StickerNotes", "Stickers", (220, 210), [("#6a7ad8",), ("#f06a8a",)], P.music_notes),
    Asset("StickerExclaim", "Stickers", (200, 210), [("#f06a5a",), ("#f8c040",)], P.exclaim),
    # hands: the skin is tinted with the piece's skin colour, the cuff keeps its own
    Asset("HandPeace", "Hands", (300, 360), [("#f8b0c8",), ("#80b0e8",)], split=P.hand_peace, cuff=P.sleeve),
    Asset("HandWave", "Hands", (300, 360), [("#f8e070",), ("#a0d8b0",)], split=P.hand_wave, cuff=P.sleeve),
    Asset("HandThumbsUp", "Hands", (300, 360), [("#f4f0e8",), ("#f8b0c8",)], split=P.hand_thumbs_up, cuff=P.sleeve),
    Asset("HandPoint", "Hands", (300, 360), [("#c8e0f8",), ("#f8c890",)], split=P.hand_point, cuff=P.sleeve),
]


def _doc(size):
    return Doc(size[0], size[1], (0, 0, size[0], size[1]))


def images(asset, v):
    """The images of variant v: (suffix, svg text, colour)."""
    args = asset.variants[v]
    if asset.split:
        skin, line = _doc(asset.size), _doc(asset.size)
        asset.split(skin, line)
        out = []
        if asset.cuff:
            cuff = _doc(asset.size)
            asset.cuff(cuff, *args)
            out.append(("Cuff", cuff.text(), "None"))
        return out + [("", skin.text(), "Skin"), ("Line", line.text(), "None")]
    doc = _doc(asset.size)
    asset.draw(doc, *args)
    return [("", doc.text(), "None")]


def icon_text(asset, v):
    w, h = asset.size
    iw, ih = (ICON_SIZE, max(1, round(ICON_SIZE * h / float(w)))) if w >= h else \
        (max(1, round(ICON_SIZE * w / float(h))), ICON_SIZE)
    doc = Doc(iw, ih, (0, 0, w, h))
    args = asset.variants[v]
    if asset.split:
        if asset.cuff:
            asset.cuff(doc, *args)
        asset.split(doc, doc)
    else:
        asset.draw(doc, *args)
    return doc.text()


def sprite_description(asset, name):
    d = {"Source": name + ".svg", "PivotSpace": "Sprite", "Pivot": [0, 1]}
    if asset.category.background:
        # twice the pixels per unit: 640 units on a 1280 px texture, sharp in a 2x share
        d.update({"Scale": 2, "PixelsPerUnit": 2, "Trim": False})
    if asset.split:
        # every image of the piece is placed by its own size's centre, so they keep one size: the canvas
        d["Trim"] = False
    if asset.border:
        d["Border"] = list(asset.border)
    return d


def write_all(write, write_json, guid):
    """Writes every photo sprite, icon, asset and category; returns {category name: its icon key} and the
    catalogue's item keys."""
    icons_of = {}
    items = []
    for asset in ASSETS:
        n = len(asset.variants)
        per_variant = [images(asset, v) for v in range(n)]
        folder = "sprites/" + asset.category.folder
        image_list = []
        for i in range(len(per_variant[0])):
            suffix, _, colour = per_variant[0][i]
            same = all(per_variant[v][i][1] == per_variant[0][i][1] for v in range(n))
            keys = []
            for v in (range(1) if same else range(n)):
                name = asset.key + suffix + ("" if same else str(v))
                write("%s/%s.svg" % (folder, name), per_variant[v][i][1])
                write_json("%s/%s.sprite.json" % (folder, name), sprite_description(asset, name))
                keys.append("%s/%s" % (folder, name))
            image_list.append({"Variants": keys, "Color": colour})
        icons = []
        for v in range(n):
            name = asset.key + "Icon" + (str(v) if n > 1 else "")
            write("%s/%s.svg" % (folder, name), icon_text(asset, v))
            icons.append("%s/%s" % (folder, name))
        key = "catalog/decorations/" + asset.key
        write_json(key + ".json", {
            "Type": "DecorationAsset",
            "GUID": asset.guid or guid(key),
            "Category": "catalog/categories/" + asset.category.name,
            "ImageSets": [{"Images": image_list}],
            "ThumbnailIcons": icons,
            "IsTextContainer": asset.text,
            "IsTextAreaSizeUsedSpriteBounds": asset.text and asset.area_from_sprite,
            "TextColor": asset.text_colour,
            "ReleaseVersion": asset.release,
        })
        items.append(key)
        if REPRESENTATIVE[asset.category.name] == asset.key:
            icons_of[asset.category.name] = icons[0]

    for c in CATEGORIES:
        bg = c.background
        write_json("catalog/categories/%s.json" % c.name, {
            "Type": "DecorationCategory",
            "GUID": c.guid or guid("catalog/categories/" + c.name),
            "CategoryIcon": icons_of[c.name],
            "Name": "Category" + c.name,
            "Origin": [0, 0],
            "IsSpriteCenterOrigin": True,
            "MirrorOffset": 0,
            # one background at a time: picking another swaps it, the remove toggle takes it away
            "Removable": bg,
            "Movable": not bg,
            "OverrideSortingOrder": bg,
            "SortingOrder": BACKGROUND_ORDER if bg else 0,
            "IsExpand": bg,
            "TextAreaSize": c.text_area,
            "Layers": ["Background" if bg else "FrontAccessory"],
            "HideCategories": [],
        })
    return items
