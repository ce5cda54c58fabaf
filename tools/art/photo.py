"""The photo catalogue: backgrounds, props and speech bubbles, their categories and the catalogue, written
by generate.py. Props and bubbles are placed by their sprite's centre (IsSpriteCenterOrigin), so their
sprites carry a top-left pivot; backgrounds are drawn at twice their size in units so a share at render
scale 2 stays sharp, sit behind everything through a fixed sorting order and cannot be picked up."""

import photo_art as P
from released import RELEASED, VERSION
from svg import Doc

SKIN_CATEGORY = "Hands"
DEFAULT_CATEGORY = "Characters"  # first in the toolbar, so the highlighted button is the palette shown
BACKGROUND_ORDER = -1000         # below any order the stage's sort hands out (it counts up from 0)
ICON_SIZE = 128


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
    Category("Home", "photo/home"),
    Category("Party", "photo/party"),
    Category("School", "photo/school"),
]
CATEGORY = {c.name: c for c in CATEGORIES}
REPRESENTATIVE = {"Backgrounds": "BgPark", "Bubbles": "BubbleRound", "Food": "Cake", "Pets": "Cat",
                  "Nature": "Flowers", "Stickers": "StickerHeart", "Hands": "HandPeace", "Home": "Teacup", "Party": "Gift", "School": "Pencil"}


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

    # more backgrounds: outdoor scenes come by day and by night
    Asset("BgCity", "Backgrounds", (640, 640), [("#8ccff4", "#e4f4fb", False), ("#f4a070", "#fbe0c0", False),
                                                 ("#141838", "#4a3a7a", True)], P.bg_city),
    Asset("BgMountains", "Backgrounds", (640, 640), [("#7ac0f0", "#e4f4fb", False), ("#f48a70", "#fbe0c0", False),
                                                      ("#101840", "#3a3a7a", True)], P.bg_mountains),
    Asset("BgSnow", "Backgrounds", (640, 640), [("#a8d4f4", "#f0f6fc", False), ("#1c2050", "#5a5a9a", True)], P.bg_snow),
    Asset("BgForest", "Backgrounds", (640, 640), [("#a8dcf0", "#f0f8e8", False), ("#101838", "#2a3a5a", True)], P.bg_forest),
    Asset("BgCastle", "Backgrounds", (640, 640), [("#b8d8f8", "#fbe8f0", False), ("#1c1a48", "#6a4a8a", True)], P.bg_castle),
    Asset("BgCafe", "Backgrounds", (640, 640), [("#f4e4c8", False), ("#d8c0a0", True)], P.bg_cafe),
    Asset("BgKitchen", "Backgrounds", (640, 640), [("#fff4e0", "#a8d8e8"), ("#f0f4e8", "#f8c0c8")], P.bg_kitchen),
    Asset("BgStage", "Backgrounds", (640, 640), [("#c83a4a", "#fff4b0"), ("#4a3aa8", "#c0e8ff")], P.bg_stage),
    Asset("BgUnderwater", "Backgrounds", (640, 640), [("#3a9ad8", "#1a4a8a")], P.bg_underwater),
    Asset("BgSpace", "Backgrounds", (640, 640), [("#0c0c28", "#2a1a5a")], P.bg_space),
    Asset("BgLibrary", "Backgrounds", (640, 640), [("#e8dcc4", "#9a6a4a")], P.bg_library),
    # more bubbles
    Asset("BubbleWhisper", "Bubbles", (360, 250), [("#ffffff",), ("#f4eefc",)], P.bubble_whisper,
          border=(44, 92, 44, 40), text=True, text_colour=(0.4, 0.36, 0.5, 1)),
    Asset("BubbleSquare", "Bubbles", (380, 250), [("#ffffff",), ("#fff8d8",), ("#e0f4ff",)], P.bubble_square,
          border=(34, 82, 34, 34), text=True),
    Asset("BubbleCaption", "Bubbles", (400, 200), [("#fff8e8",), ("#e0f0ff",), ("#f8d0dc",)], P.bubble_caption,
          border=(40, 40, 40, 44), text=True),
    Asset("BubbleBoard", "Bubbles", (400, 340), [("#f4e0b8",), ("#3a5a4a",)], P.bubble_board,
          border=(40, 160, 40, 44), text=True),
    Asset("BubbleHeart", "Bubbles", (400, 340), [("#ffe4ec",), ("#ffffff",)], P.bubble_heart,
          border=(110, 150, 110, 80), text=True, text_colour=(0.6, 0.15, 0.3, 1)),
    Asset("BubbleScroll", "Bubbles", (420, 220), [("#f8ecd0",), ("#ffffff",)], P.bubble_scroll,
          border=(80, 50, 80, 50), text=True, text_colour=(0.35, 0.22, 0.12, 1)),
    Asset("BubbleWobbly", "Bubbles", (380, 260), [("#ffffff",), ("#e8f4ff",)], P.bubble_wobbly,
          border=(70, 90, 70, 50), text=True),
    # more food
    Asset("Pizza", "Food", (300, 300), [("#e8b060", "#e04a3a"), ("#e8b060", "#6ab05a")], P.pizza),
    Asset("Burger", "Food", (300, 300), [("#e8a860",)], P.burger),
    Asset("RiceBall", "Food", (300, 290), [("#2a3a3a",)], P.rice_ball),
    Asset("Pancakes", "Food", (300, 290), [("#c87a30",), ("#f06080",)], P.pancakes),
    Asset("Macarons", "Food", (300, 260), [("#f4a0c0", "#a8e0c8", "#f8e090"), ("#c8b0f0", "#f8c890", "#ffffff")], P.macarons),
    Asset("Cupcake", "Food", (300, 300), [("#f4b0d0", "#70b0e0"), ("#8a5a3a", "#f490b0"), ("#ffffff", "#7ac08a")], P.cupcake),
    Asset("Candy", "Food", (300, 300), [("#f06090",), ("#70b0f0",), ("#f8d040",)], P.candy),
    Asset("Watermelon", "Food", (300, 220), [()], P.watermelon),
    Asset("Apple", "Food", (300, 300), [("#e0404a",), ("#8ac050",)], P.apple),
    Asset("Juice", "Food", (300, 300), [("#f8a040",), ("#f06080",), ("#8ac050",)], P.juice),
    # more pets
    Asset("Hamster", "Pets", (300, 300), [("#e8b070", "#fff4e0"), ("#f4f0e8", "#ffffff"), ("#8a8a96", "#f4f4f8")], P.hamster),
    Asset("Bird", "Pets", (300, 300), [("#70b0f0", "#fff4e0"), ("#f8d050", "#ffffff"), ("#7ac08a", "#f8f0c0")], P.bird),
    Asset("FishBowl", "Pets", (300, 300), [("#f8a040",), ("#f06080",)], P.fish_bowl),
    Asset("Turtle", "Pets", (300, 300), [("#6ab05a",), ("#c89a6a",)], P.turtle),
    Asset("Panda", "Pets", (300, 300), [("#e0405a",), ("#4a8ad8",)], P.panda),
    Asset("Duck", "Pets", (300, 300), [("#f8d850",), ("#ffffff",)], P.duck),
    # more nature
    Asset("Moon", "Nature", (300, 300), [()], P.moon_prop),
    Asset("BigStar", "Nature", (300, 300), [("#f8d040",), ("#f8f0c0",)], P.big_star),
    Asset("Leaf", "Nature", (300, 300), [("#e0883a",), ("#6ab05a",), ("#e04a3a",)], P.leaf),
    Asset("Mushroom", "Nature", (300, 300), [("#e04a4a",), ("#b08ae0",)], P.mushroom),
    Asset("Cactus", "Nature", (300, 300), [("#e07a5a",), ("#f4e8d0",)], P.cactus),
    Asset("Snowman", "Nature", (300, 300), [("#e04a4a",), ("#4a8ad8",)], P.snowman),
    # more stickers
    Asset("StickerCrown", "Stickers", (200, 200), [("#f8d040",), ("#d8dce8",)], P.crown_sticker),
    Asset("StickerBolt", "Stickers", (200, 200), [("#f8d040",), ("#80c8f0",)], P.bolt_sticker),
    Asset("StickerPaw", "Stickers", (200, 200), [("#f490b0",), ("#a07a50",)], P.paw_sticker),
    Asset("StickerSmile", "Stickers", (200, 200), [("#f8d040",), ("#f8a0c0",)], P.smile_sticker),
    Asset("StickerButterfly", "Stickers", (200, 200), [("#80b0f0",), ("#f8a040",)], P.butterfly_sticker),
    Asset("StickerFlower", "Stickers", (200, 200), [("#f490b0",), ("#b898f0",)], P.flower_sticker),
    Asset("StickerMoon", "Stickers", (200, 200), [("#f8e070",), ("#c8b0f0",)], P.moon_sticker),
    Asset("StickerCloud", "Stickers", (200, 200), [("#ffffff",), ("#c8e0f8",)], P.cloud_sticker),
    # more hands
    Asset("HandHeart", "Hands", (300, 360), [("#f8b0c8",), ("#f4f0e8",)], split=P.hand_heart, cuff=P.sleeve),
    Asset("HandOpen", "Hands", (300, 360), [("#a0d8b0",), ("#c8e0f8",)], split=P.hand_open, cuff=P.sleeve),
    # home
    Asset("Chair", "Home", (300, 300), [("#c89a6a", "#f490b0"), ("#ffffff", "#70b0e0")], P.chair),
    Asset("Lamp", "Home", (300, 320), [("#f8e0a0",), ("#f8c0d0",)], P.lamp),
    Asset("WallClock", "Home", (300, 300), [("#f06a6a",), ("#70b0e0",)], P.wall_clock),
    Asset("Teacup", "Home", (300, 290), [("#ffffff", "#f490b0"), ("#f8f0d8", "#70b0e0")], P.teacup),
    Asset("Cushion", "Home", (300, 300), [("#f8c0d0",), ("#c8e0f8",), ("#f8e090",)], P.cushion),
    Asset("Mirror", "Home", (300, 330), [("#e8c050",), ("#f4f0e8",)], P.mirror),
    Asset("Candles", "Home", (300, 310), [("#f8f0e0",), ("#f8c0d0",)], P.candles),
    Asset("PictureFrame", "Home", (300, 300), [("#c89a6a",), ("#f4f0e8",)], P.picture_frame),
    # party
    Asset("Gift", "Party", (300, 300), [("#f06090", "#f8d040"), ("#70b0f0", "#ffffff"), ("#7ac08a", "#f06090")], P.gift),
    Asset("PartyHat", "Party", (300, 300), [("#70b0f0",), ("#f06090",), ("#f8d040",)], P.party_hat),
    Asset("Confetti", "Party", (300, 300), [()], P.confetti),
    Asset("Bunting", "Party", (400, 200), [()], P.bunting),
    Asset("Trophy", "Party", (300, 300), [("#f0c840",), ("#d0d4e0",)], P.trophy),
    Asset("BalloonBunch", "Party", (300, 380), [()], P.balloon_bunch),
    Asset("Popper", "Party", (300, 300), [("#f06090",), ("#70b0f0",)], P.popper),
    # school
    Asset("Pencil", "School", (300, 300), [("#f8d040",), ("#70b0f0",), ("#f06090",)], P.pencil),
    Asset("Notebook", "School", (300, 300), [("#70b0f0",), ("#f490b0",), ("#7ac08a",)], P.notebook),
    Asset("Globe", "School", (300, 300), [()], P.globe),
    Asset("SchoolBag", "School", (300, 300), [("#e04a4a",), ("#3a4a7a",), ("#f490b0",)], P.school_bag),
    Asset("Bell", "School", (300, 300), [("#f0c840",), ("#d0d4e0",)], P.bell),
    Asset("Eraser", "School", (300, 300), [("#f4a0b0",), ("#70b0f0",)], P.eraser),
    Asset("Ruler", "School", (300, 300), [("#f8e070",), ("#a8e0c8",)], P.ruler),
    Asset("Crayons", "School", (300, 300), [()], P.crayons),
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
