#!/usr/bin/env python3
"""Writes the outfits of the layering review: for every pair of categories whose art can overlap on a
figure, the pieces of one worn with the pieces of the other over a plain figure, so a person sees which
one draws in front. render-pairs.sh renders them into content/review/Pairs*.png.

    python3 tools/art/pairs.py GROUP OUT.json   # GROUP: index into PAIRS; prints the number of groups"""

import json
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
]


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
    with open(sys.argv[2], "w", encoding="utf-8") as f:
        json.dump({"Outfits": outfits(int(sys.argv[1]))}, f, indent=2)
        f.write("\n")
    print(len(PAIRS))
