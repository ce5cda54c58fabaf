#!/usr/bin/env python3
"""Writes the outfits of the review pages that the per-category sheets cannot show: the layering review
(for every pair of categories whose art can overlap on a figure, the pieces of one worn with the pieces
of the other, so a person sees which one draws in front) and the photo backgrounds behind the sample
outfits. render-pairs.sh renders them into content/review/Pairs-*.png and Photos.png.

    python3 tools/art/pairs.py PAGE OUT.json   # prints the number of pages and this page's file name

The review draws sprites 1:1 in pixels: a background (1280 px at 2 px per unit, 640 units) behind a
figure (1024 px, shown at scale 0.5 as 512 units) keeps the proportions of a photo."""

import json
import os
import sys

BASE = ["Body01", "EyesRound", "BrowsSoft", "MouthSmile"]

# (label, what every figure of the row wears besides the base, the pieces to cross, the pieces they meet)
PAIRS = [
    ("back hair / back accessories", ["HairBob", "TopTee", "SkirtPleated"],
     ["HairBackTwinTails", "HairBackLong", "HairBackSideTail"],
     ["WingsAngel", "WingsFairy", "WingsBat", "Backpack", "Cape", "TailCat"]),
    ("front hair / back accessories", ["TopTee", "SkirtPleated"], ["HairFrontWavy"], ["WingsAngel", "Cape"]),
    ("hats / front accessories", ["HairBob", "HairBackLong", "TopTee", "SkirtPleated"],
     ["WitchHat", "SunHat", "Beret", "Cap", "Crown", "CatEars"], ["StarClips", "Headphones", "GlassesRound"]),
    ("hoods / hair and accessories", ["TopTee", "SkirtPleated"], ["Hood", "HoodBunny"],
     ["HairFrontCurtain", "HairFrontWavy", "StarClips", "Headphones", "GlassesHeart"]),
    ("back hair / outerwear", ["HairBob", "TopTee", "SkirtPleated"], ["HairBackLong", "HairBackTwinTails"],
     ["CoatLong", "Hoodie", "Cardigan"]),
    ("neck / hair locks over the shoulders", ["HairBob", "TopBlouse", "SkirtPleated"],
     ["HairBackTwinTails", "HairBackBraids"], ["Scarf", "NeckTie", "BagCrossbody"]),
    ("back accessories / outerwear", ["HairBob", "TopTee", "SkirtPleated"], ["CoatLong", "JacketDenim"],
     ["Backpack", "Cape", "WingsAngel", "TailCat"]),
    ("front hair / glasses", ["HairBackLong", "TopTee", "SkirtPleated"],
     ["HairFrontSidePart", "HairFrontWispy", "HairFrontCurtain", "HairFrontLongLocks"],
     ["GlassesRound", "Sunglasses", "GlassesStar", "Goggles"]),
    ("hats / ears and horns", ["HairBob", "TopTee", "SkirtPleated"], ["Beanie", "Beret", "SunHat", "Headband", "BigBow"],
     ["EarsFox", "EarsBunny", "HornsDevil", "HornUnicorn"]),
    ("tails / back hair and back accessories", ["HairBob", "TopTee", "SkirtPleated"],
     ["TailFox", "TailDevil", "TailDragon"], ["HairBackVeryLong", "HairBackLowTwinTails", "Cape", "WingsButterfly"]),
    ("things to hold / sleeves and bags", ["HairBob", "TopTee", "SkirtPleated"],
     ["Umbrella", "WandStar", "Phone", "HeldBalloon"], ["Raincoat", "Puffer", "Handbag", "Tote"]),
    ("hair / new hats", ["TopTee", "SkirtPleated"], ["HairFrontCloud", "HairFrontQuiff", "HairFrontCurly"],
     ["Beanie", "BucketHat", "TopHat", "FlowerCrown", "Hood", "HoodDino"]),
]


BACKGROUNDS = ["BgPark", "BgBeach", "BgBedroom", "BgNight", "BgClassroom", "BgSakura", "BgCity", "BgCastle", "BgCafe",
               "BgForest", "BgStage", "BgSpace"]


def photos():
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "review",
                           "Outfits.json"), encoding="utf-8") as f:
        samples = json.load(f)["Outfits"]
    out = []
    for i, background in enumerate(BACKGROUNDS):
        outfit = dict(samples[i % len(samples)])
        outfit["Label"] = "%s with %s" % (background, outfit["Label"])
        outfit["Decorations"] = ["catalog/decorations/" + background] + outfit["Decorations"]
        out.append(outfit)
    return out


def outfits(group):
    out = []
    for label, wear, left, right in PAIRS[group:group + 1]:
        for a in left:
            for b in right:
                worn = BASE + [w for w in wear if w not in (a, b)] + [a, b]
                out.append({"Label": "%s + %s" % (a, b), "HairColor": "Brown", "SkinColor": "Fair",
                            "Decorations": ["catalog/decorations/" + k for k in worn]})
    return out


if __name__ == "__main__":
    page = int(sys.argv[1])
    with open(sys.argv[2], "w", encoding="utf-8") as f:
        json.dump({"Outfits": outfits(page) if page < len(PAIRS) else photos()}, f, indent=2)
        f.write("\n")
    print(len(PAIRS) + 1, "Pairs-%d.png" % (page + 1) if page < len(PAIRS) else "Photos.png")
