"""The release each catalogue item first shipped in, by key. An item keeps its release for good, so the
new-item marker and the numbered releases stay stable; an item not listed here is new in the current
content version, VERSION."""

VERSION = 3  # the content version being made: APPDATA's Version, and the release of every item not listed

RELEASED = {
    # release 1
    "Backpack": 1, "BagCrossbody": 1, "Beret": 1, "Blazer": 1, "Body01": 1, "BodyElf": 1, "BootsAnkle": 1,
    "BootsTall": 1, "BowTie": 1, "BrowsDetermined": 1, "BrowsRound": 1, "BrowsSoft": 1, "BrowsStraight": 1,
    "BrowsThin": 1, "BrowsWorried": 1, "BubbleRound": 1, "Cap": 1, "Cape": 1, "Cardigan": 1, "CatEars": 1,
    "Choker": 1, "CoatLong": 1, "Crown": 1, "Culottes": 1, "DressPuff": 1, "DressSailor": 1, "DressSun": 1,
    "EyesAlmond": 1, "EyesCat": 1, "EyesRound": 1, "EyesSleepy": 1, "EyesWink": 1, "FaceBandage": 1, "FaceBlush": 1,
    "FaceFreckles": 1, "FaceHeart": 1, "FaceStar": 1, "GlassesRound": 1, "HairBackBraids": 1, "HairBackBun": 1,
    "HairBackLong": 1, "HairBackMedium": 1, "HairBackPonytail": 1, "HairBackSideTail": 1, "HairBackWaves": 1,
    "HairBob": 1, "HairFrontCowlick": 1, "HairFrontCurtain": 1, "HairFrontPixie": 1, "HairFrontPrincess": 1,
    "HairFrontSideSweep": 1, "HairFrontSpiky": 1, "HairFrontWavy": 1, "Headphones": 1, "Hood": 1, "HoodBear": 1,
    "HoodCat": 1, "Hoodie": 1, "JacketDenim": 1, "Jeans": 1, "Jumpsuit": 1, "LegWarmers": 1, "MaryJanes": 1,
    "MouthCat": 1, "MouthGrin": 1, "MouthNeutral": 1, "MouthOh": 1, "MouthPout": 1, "MouthSmile": 1,
    "MouthTongue": 1, "NeckBow": 1, "NeckTie": 1, "Pearls": 1, "RainBoots": 1, "Sandals": 1, "Scarf": 1,
    "Shorts": 1, "SkirtFlare": 1, "SkirtLong": 1, "SkirtPleated": 1, "Sneakers": 1, "SocksAnkle": 1, "SocksKnee": 1,
    "StarClips": 1, "Stockings": 1, "SunHat": 1, "Tights": 1, "TopBlouse": 1, "TopCamisole": 1, "TopPuffBlouse": 1,
    "TopSailor": 1, "TopStripes": 1, "TopSweater": 1, "TopTee": 1, "TopTurtleneck": 1, "TrousersWide": 1,
    "WingsAngel": 1, "WingsBat": 1, "WitchHat": 1,
    # release 2
    "Balloon": 2, "BgBeach": 2, "BgBedroom": 2, "BgClassroom": 2, "BgNight": 2, "BgPark": 2, "BgSakura": 2,
    "BubbleShout": 2, "BubbleSign": 2, "BubbleSoft": 2, "BubbleTea": 2, "BubbleThought": 2, "Bunny": 2, "Cake": 2,
    "Cat": 2, "Cloud": 2, "Cookie": 2, "Dog": 2, "Donut": 2, "DressGown": 2, "EyesSparkle": 2, "Flowers": 2,
    "GlassesHeart": 2, "HairBackTwinTails": 2, "HandPeace": 2, "HandPoint": 2, "HandThumbsUp": 2, "HandWave": 2,
    "HoodBunny": 2, "IceCream": 2, "PottedPlant": 2, "Rainbow": 2, "SkirtTutu": 2, "StickerExclaim": 2,
    "StickerHeart": 2, "StickerNotes": 2, "StickerSparkles": 2, "StickerStar": 2, "Strawberry": 2, "Sun": 2,
    "TailCat": 2, "Teddy": 2, "Tree": 2, "WingsFairy": 2,
}
