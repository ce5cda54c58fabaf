// Where two pieces of the shipped art cover the same pixels of the figure canvas, the one a person
// expects in front must draw in front. Each rule is checked over every pair of images whose pixels
// overlap, with the drawing priorities the character uses (layer index × 256 + the image's place in
// its set), so a change of the layer order or of a category's layers that buries a piece shows here.

#include "ContentSchema.h"
#include "SpriteBaker.h"

#include <algorithm>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <map>

namespace fs = std::filesystem;
using contentbuild::Json;
using contentbuild::RgbaImage;

namespace
{
const fs::path Content = fs::path(PAPERDOLL_SOURCE_DIR) / "content";

Json Read(const std::string& key)
{
    std::ifstream in(Content / (key + ".json"));
    EXPECT_TRUE(in) << key;
    return Json::parse(in);
}

struct DrawnImage
{
    std::string Sprite;
    int Priority = 0;
};

// The images variant 0 of an asset draws, with their priorities; "Name@Layer" keeps only the images
// on that layer (the back of a coat, not its front).
std::vector<DrawnImage> Images(const std::string& piece, const std::vector<std::string>& layerOrder)
{
    const std::size_t at = piece.find('@');
    const std::string assetName = piece.substr(0, at);
    const std::string only = at == std::string::npos ? std::string() : piece.substr(at + 1);
    const Json asset = Read("catalog/decorations/" + assetName);
    const Json category = Read(asset["Category"].get<std::string>());
    std::vector<DrawnImage> drawn;
    const Json& sets = asset["ImageSets"];
    for (std::size_t i = 0; i < sets.size() && i < category["Layers"].size(); ++i)
    {
        const std::string id = category["Layers"][i].get<std::string>();
        if (!only.empty() && id != only)
            continue;
        const auto found = std::find(layerOrder.begin(), layerOrder.end(), id);
        const int layer = found == layerOrder.end() ? -1 : static_cast<int>(found - layerOrder.begin());
        int number = 0;
        for (const Json& image : sets[i]["Images"])
        {
            if (!image["Variants"].empty())
                drawn.push_back({image["Variants"][0].get<std::string>(), layer * 256 + number++});
        }
    }
    return drawn;
}

class Rasters
{
public:
    // Figure pieces are whole-canvas SVGs, so pixels at the same place overlap on the figure.
    const RgbaImage& Of(const std::string& sprite)
    {
        auto it = m_Images.find(sprite);
        if (it == m_Images.end())
            it = m_Images.emplace(sprite, contentbuild::RasteriseSvg(Content / (sprite + ".svg"), 0.5)).first;
        return it->second;
    }

private:
    std::map<std::string, RgbaImage> m_Images;
};

// Pixels where both images are mostly opaque: a few anti-aliased edge pixels do not count.
int Overlap(const RgbaImage& a, const RgbaImage& b)
{
    if (a.Width != b.Width || a.Height != b.Height)
        return 0;
    int count = 0;
    for (std::size_t i = 3; i < a.Pixels.size(); i += 4)
        count += a.Pixels[i] > 128 && b.Pixels[i] > 128;
    return count;
}

struct Rule
{
    const char* Why;
    std::vector<std::string> Front, Back; // pieces, as Images takes them
};

std::vector<std::string> CategoryAssets(const std::string& category)
{
    std::vector<std::string> names;
    const Json catalog = Read("catalog/DressCatalog");
    for (const Json& key : catalog["Items"])
    {
        const std::string name = fs::path(key.get<std::string>()).filename().string();
        if (Read(key.get<std::string>())["Category"] == "catalog/categories/" + category)
            names.push_back(name);
    }
    return names;
}

std::vector<std::string> OnLayer(std::vector<std::string> names, const std::string& layer)
{
    for (std::string& name : names)
        name += "@" + layer;
    return names;
}

TEST(ContentLayering, PiecesThatMeetDrawInTheExpectedOrder)
{
    std::vector<std::string> layerOrder;
    const Json layers = Read("config/ImageLayers");
    for (const Json& layer : layers["Layers"])
        layerOrder.push_back(layer["ID"].get<std::string>());

    const std::vector<std::string> wings = {"WingsAngel", "WingsFairy", "WingsBat"};
    const Rule rules[] = {
        {"a hat's brim covers the clips in the hair under it", CategoryAssets("Hats"), {"StarClips"}},
        {"hair that hangs beside the body stays in front of wings",
         {"HairBackTwinTails", "HairBackLong"},
         wings},
        {"long hair lies over a cape and a coat's back",
         {"HairBackLong", "HairBackTwinTails"},
         {"Cape@BackAccessory", "CoatLong@BackAccessory"}},
        {"headphones show over a hood and a hat", {"Headphones"}, {"Hood", "HoodBunny", "WitchHat", "Cap"}},
        {"the fringe and the locks beside the face fall over the glasses' frames",
         OnLayer(CategoryAssets("Hair"), "FrontHair"), CategoryAssets("Glasses")},
        {"a hat covers the roots of animal ears and horns", CategoryAssets("Hats"), CategoryAssets("Ears")},
        {"a tail shows in front of wings and a cape",
         CategoryAssets("Tails"),
         {"WingsFairy", "WingsButterfly", "Cape"}},
        {"what the hand holds stays in front of the sleeve", OnLayer(CategoryAssets("HandItems"), "HandItem"),
         CategoryAssets("Outerwear")},
    };
    Rasters rasters;
    for (const Rule& rule : rules)
    {
        int meetings = 0;
        for (const std::string& front : rule.Front)
            for (const std::string& back : rule.Back)
                for (const DrawnImage& f : Images(front, layerOrder))
                    for (const DrawnImage& b : Images(back, layerOrder))
                    {
                        if (Overlap(rasters.Of(f.Sprite), rasters.Of(b.Sprite)) < 20)
                            continue;
                        ++meetings;
                        EXPECT_GT(f.Priority, b.Priority)
                            << rule.Why << ": " << f.Sprite << " draws behind " << b.Sprite;
                    }
        // A rule whose pieces never meet checks nothing: the art moved and the rule needs new pieces.
        EXPECT_GT(meetings, 0) << rule.Why;
    }
}
} // namespace
