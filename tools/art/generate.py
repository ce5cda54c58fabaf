#!/usr/bin/env python3
"""Writes the dress-up art and its catalogue into content/: every sprite SVG and icon, the decoration assets,
categories, the dress catalogue, the colour tables, the configuration's art fields and the sample outfits.

    python3 tools/art/generate.py

The output is committed; the build reads only content/ and never runs this script. Files this script owns
are rewritten from scratch on every run, so a removed piece leaves nothing behind."""

import json
import os
import shutil
import sys
import uuid

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import catalog  # noqa: E402
import photo  # noqa: E402
from svg import Doc  # noqa: E402

CONTENT = os.path.normpath(os.path.join(HERE, "..", "..", "content"))
KEEP_SPRITES = set()
KEEP_DECORATIONS = set()
KEEP_CATEGORIES = {"Characters.json"}  # the photo screen's saved characters: no art of its own
ICON_SIZE = 128
REPRESENTATIVE = {  # the asset whose icon stands for its category in the toolbar
    "Body": "Body01", "Hair": "HairBob", "BackHair": "HairBackLong", "Eyes": "EyesRound",
    "Eyebrows": "BrowsSoft", "Mouth": "MouthSmile", "Face": "FaceBlush", "Tops": "TopTee", "Bottoms": "SkirtPleated",
    "Dresses": "DressSun", "Outerwear": "JacketDenim", "Legwear": "SocksKnee", "Shoes": "Sneakers", "Hats": "Beret",
    "Hoods": "HoodCat", "Neck": "NeckBow", "FrontAccessories": "Headphones", "BackAccessories": "WingsAngel",
    "Glasses": "GlassesRound", "Ears": "EarsFox", "Tails": "TailCat", "Bags": "BagCrossbody", "HandItems": "WandStar",
}


def guid(key):
    return str(uuid.uuid5(uuid.NAMESPACE_URL, "paperdoll-content:" + key))


def write(relative, text):
    path = os.path.join(CONTENT, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def write_json(relative, value):
    write(relative, json.dumps(value, indent=2, ensure_ascii=False) + "\n")


def colour01(hex_colour):
    h = hex_colour.lstrip("#")
    return [round(int(h[i:i + 2], 16) / 255.0, 4) for i in (0, 2, 4)] + [1]


def clean():
    sprites = os.path.join(CONTENT, "sprites")
    for name in os.listdir(sprites):
        if name not in KEEP_SPRITES:
            shutil.rmtree(os.path.join(sprites, name))
    for folder, keep in (("catalog/decorations", KEEP_DECORATIONS), ("catalog/categories", KEEP_CATEGORIES)):
        path = os.path.join(CONTENT, folder)
        for name in os.listdir(path):
            if name not in keep:
                os.remove(os.path.join(path, name))


def icon_text(asset, v, draw=None):
    vx, vy, vw, vh = asset.view
    if vw >= vh:
        w, h = ICON_SIZE, max(1, round(ICON_SIZE * vh / float(vw)))
    else:
        w, h = max(1, round(ICON_SIZE * vw / float(vh))), ICON_SIZE
    doc = Doc(w, h, asset.view)
    (draw or asset.icon)(doc, v)
    return doc.text()


def sprite_key(asset, suffix):
    return "sprites/%s/%s%s" % (asset.category.folder, asset.sprite_name, suffix)


def build_asset(asset):
    n = len(asset.variants)
    drawn = [asset.draw(v) for v in range(n)]
    image_sets = []
    for s in range(len(drawn[0])):
        images = []
        for i in range(len(drawn[0][s])):
            per_variant = [drawn[v][s][i] for v in range(n)]
            if all(img.text == per_variant[0].text for img in per_variant):
                # one picture serves every variant: one key
                suffix = per_variant[0].suffix.rstrip("0123456789") if n > 1 else per_variant[0].suffix
                key = sprite_key(asset, suffix)
                write(key + ".svg", per_variant[0].text)
                keys = [key]
            else:
                keys = []
                for v, img in enumerate(per_variant):
                    key = sprite_key(asset, img.suffix.rstrip("0123456789") + str(v))
                    write(key + ".svg", img.text)
                    keys.append(key)
            images.append({"Variants": keys, "Color": per_variant[0].colour})
        image_sets.append({"Images": images})
    icons = []
    for v in range(n):
        key = sprite_key(asset, "Icon%s" % (v if n > 1 else ""))
        write(key + ".svg", icon_text(asset, v))
        icons.append(key)
    face = None
    if asset.face:
        face = sprite_key(asset, "IconFace")
        write(face + ".svg", icon_text(asset, 0, asset.face))
        # The face is laid over the icon in the same frame: both keep their whole canvas, as trimming
        # would crop each to its own bounds and scale them apart.
        for key in (icons[0], face):
            write_json(key + ".sprite.json", {"Trim": False})
    value = {
        "Type": "DecorationAsset",
        "GUID": asset.guid or guid("catalog/decorations/" + asset.key),
        "Category": "catalog/categories/" + asset.category.name,
        "ImageSets": image_sets,
        "ThumbnailIcons": icons,
        "IsTextContainer": False,
        "IsTextAreaSizeUsedSpriteBounds": False,
        "TextColor": [0, 0, 0, 1],
        "ReleaseVersion": asset.release,
    }
    if face:
        value["ThumbnailFace"] = face
    write_json("catalog/decorations/%s.json" % asset.key, value)
    return icons[0]


def main():
    clean()
    first_icon = {}
    for asset in catalog.ASSETS:
        icon = build_asset(asset)
        first_icon.setdefault(asset.category.name, {})[asset.key] = icon

    for c in catalog.CATEGORIES:
        if c.name not in first_icon:
            continue
        write_json("catalog/categories/%s.json" % c.name, {
            "Type": "DecorationCategory",
            "GUID": c.guid or guid("catalog/categories/" + c.name),
            "CategoryIcon": first_icon[c.name].get(REPRESENTATIVE[c.name], next(iter(first_icon[c.name].values()))),
            "Name": "Category" + c.name,
            "Origin": [0, 0],
            "IsSpriteCenterOrigin": False,
            "MirrorOffset": 0,
            "Removable": c.removable,
            "Movable": c.movable,
            "OverrideSortingOrder": False,
            "SortingOrder": 0,
            "IsExpand": False,
            "TextAreaSize": [0, 0],
            "Layers": c.layers,
            "HideCategories": ["catalog/categories/" + h for h in c.hides],
        })

    items = []
    for c in catalog.CATEGORIES:
        items += ["catalog/decorations/" + a.key for a in catalog.ASSETS if a.category is c]
    write_json("catalog/DressCatalog.json", {
        "Type": "DecorationCatalog",
        "Categories": ["catalog/categories/" + c.name for c in catalog.CATEGORIES if c.name in first_icon],
        "Items": items,
    })

    for name, base, table in (("HairColors", catalog.HAIR_BASE, catalog.HAIR_COLOURS),
                              ("SkinColors", catalog.SKIN_BASE, catalog.SKIN_COLOURS)):
        write_json("config/%s.json" % name, {
            "Type": "ColorTable",
            "Colors": [{"ID": i, "Offset": catalog.offset(base, c)} for i, c in table],
        })

    photo_items = photo.write_all(write, write_json, guid)
    write_json("catalog/PhotoAssetCatalog.json", {
        "Type": "DecorationCatalog",
        "Categories": ["catalog/categories/Characters"] + ["catalog/categories/" + c.name for c in photo.CATEGORIES],
        "Items": photo_items,
    })

    path = os.path.join(CONTENT, "config", "APPDATA.json")
    with open(path, encoding="utf-8") as f:
        app = json.load(f)
    app["Version"] = catalog.VERSION
    app["BaseHairColor"] = colour01(catalog.HAIR_BASE)
    app["BaseSkinColor"] = colour01(catalog.SKIN_BASE)
    app["DefaultHairColorID"] = catalog.DEFAULT_HAIR
    app["DefaultSkinColorID"] = catalog.DEFAULT_SKIN
    app["DefaultCharacterAssets"] = ["catalog/decorations/" + k for k in catalog.DEFAULT_ASSETS]
    app["HairCategories"] = ["catalog/categories/" + n for n in ("Hair", "BackHair", "Eyebrows")]
    app["SkinCategories"] = ["catalog/categories/Body", "catalog/categories/" + photo.SKIN_CATEGORY]
    app["DefaultPhotoAssetCategory"] = "catalog/categories/" + photo.DEFAULT_CATEGORY
    write_json("config/APPDATA.json", app)

    # The photo screen's character category shows saved characters; its icon is the body's.
    path = os.path.join(CONTENT, "catalog", "categories", "Characters.json")
    with open(path, encoding="utf-8") as f:
        characters = json.load(f)
    characters["CategoryIcon"] = first_icon["Body"]["Body01"]
    write_json("catalog/categories/Characters.json", characters)

    write_json("review/Outfits.json", {"Outfits": [
        {"Label": label, "HairColor": h, "SkinColor": s,
         "Decorations": [{"Asset": "catalog/decorations/" + k, "Variant": v} if v else "catalog/decorations/" + k
                         for k, v in worn]}
        for label, h, s, worn in catalog.OUTFITS]})
    print("generated %d dress assets in %d categories, %d photo assets in %d categories"
          % (len(catalog.ASSETS), len(catalog.CATEGORIES), len(photo.ASSETS), len(photo.CATEGORIES)))


if __name__ == "__main__":
    main()
