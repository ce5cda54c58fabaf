// The photo catalogue as the build ships it, read back from the content root: what the photo screen
// relies on but no schema rule says. A prop placed by its sprite's centre draws every image from its
// own size, so images of one prop that differ in size come apart on the stage; a bubble whose insets
// leave no room has nowhere to put the text; a background that can be picked up, or that does not
// cover the photo, breaks every picture it is in.

#include "ContentSchema.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <zip.h>

namespace fs = std::filesystem;
using contentbuild::Json;

namespace
{
// The path is fixed at compile time, so the build must have filled this folder before the test
// runs.
const fs::path Root = fs::path(PAPERDOLL_BUILD_DIR) / "content-root";

// Looks content up in two steps: the catalogue gives a key's bundle and entry name, then that
// entry is read from the bundle's zip and parsed. Nothing is cached, so each Value call opens the
// archive again.
class BuiltContent
{
public:
    BuiltContent()
    {
        std::ifstream in(Root / "catalog_1.json");
        const Json catalog = Json::parse(in);
        // Assigning through the key means that a key listed twice keeps its last bundle and entry.
        for (const Json& entry : catalog["Entries"])
            m_Entries[entry["Key"].get<std::string>()] = {entry["Bundle"].get<std::string>(),
                                                          entry["Entry"].get<std::string>()};
    }

    // An unknown key records a failure without stopping the test and yields an empty object.
    // ADD_FAILURE works outside a test body, where an ASSERT could not return a value.
    Json Value(const std::string& key) const
    {
        auto it = m_Entries.find(key);
        if (it == m_Entries.end())
        {
            ADD_FAILURE() << "no entry " << key;
            return Json::object();
        }
        return Json::parse(Read(it->second.first, it->second.second));
    }

private:
    // Returns the unpacked bytes of one entry. A bundle that does not open, a missing entry or a
    // short read gives an empty JSON object as text, so the caller still has something to parse.
    static std::string Read(const std::string& bundle, const std::string& name)
    {
        const fs::path path = Root / "bundles" / (bundle + ".zip");
        // The archive is only read, so it is discarded rather than closed with changes. unique_ptr
        // skips its deleter on null, which covers a failed open, and the file declared later is
        // closed before its archive.
        std::unique_ptr<zip_t, decltype(&zip_discard)> archive(zip_open(path.c_str(), ZIP_RDONLY, nullptr),
                                                               &zip_discard);
        zip_stat_t stat;
        // The null test must come first, since zip_stat needs an open archive. On success
        // stat.size is the unpacked length that sizes the buffer below.
        if (!archive || zip_stat(archive.get(), name.c_str(), 0, &stat) != 0)
            return "{}";
        std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen(archive.get(), name.c_str(), 0),
                                                                &zip_fclose);
        std::string bytes(stat.size, '\0');
        // zip_fread returns the count of bytes read, or -1 on error, so one comparison catches
        // both an error and a short read.
        if (!file || zip_fread(file.get(), bytes.data(), stat.size) != static_cast<zip_int64_t>(stat.size))
            return "{}";
        return bytes;
    }

    std::map<std::string, std::pair<std::string, std::string>> m_Entries;
};

// Elements 2 and 3 of Rect are width and height, so axis 0 gives the width and axis 1 the height.
// A sprite 1280 pixels wide at 2 pixels per unit is 640 units wide.
double Units(const Json& sprite, int axis)
{
    return sprite["Rect"][2 + axis].get<double>() / sprite["PixelsPerUnit"].get<double>();
}

// Follows the keys from the app data to the catalogue, its items, their categories and sprites.
// Only the first image set of an item is checked.
TEST(PhotoContent, PropsBubblesAndBackgroundsFitTheStage)
{
    const BuiltContent content;
    const Json app = content.Value("APPDATA");
    const Json catalog = content.Value(app["PhotoAssetCatalog"].get<std::string>());
    // Filled by the item loop and read by the category loop, so the items must come first. A
    // category without items reads as 0.
    std::map<std::string, int> perCategory;
    for (const Json& itemKey : catalog["Items"])
    {
        const std::string name = itemKey.get<std::string>();
        SCOPED_TRACE(name);
        const Json asset = content.Value(name);
        const Json category = content.Value(asset["Category"].get<std::string>());
        ++perCategory[asset["Category"].get<std::string>()];
        // What cannot be moved counts as a background; the category's name plays no part.
        const bool background = !category["Movable"].get<bool>();
        for (const Json& image : asset["ImageSets"][0]["Images"])
            for (const Json& key : image["Variants"])
            {
                SCOPED_TRACE(key.get<std::string>());
                const Json sprite = content.Value(key.get<std::string>());
                // The first variant of the first image is the yardstick for all the others, so
                // equality with it makes all sizes equal to each other.
                const Json first =
                    content.Value(asset["ImageSets"][0]["Images"][0]["Variants"][0].get<std::string>());
                if (category["IsSpriteCenterOrigin"].get<bool>())
                {
                    EXPECT_EQ(sprite["Rect"][2], first["Rect"][2]) << "images of one prop share one size";
                    EXPECT_EQ(sprite["Rect"][3], first["Rect"][3]);
                }
                if (background)
                {
                    // Together with the width limit of 1280 pixels this allows at most 2 pixels
                    // per unit: at 2.5, a 1280 pixel image would cover only 512 units.
                    EXPECT_GE(Units(sprite, 0), 640) << "a background covers the photo";
                    EXPECT_GE(Units(sprite, 1), 640);
                    EXPECT_LE(sprite["Rect"][2].get<int>(), 1280) << "and stays within a 2x share";
                }
                else
                {
                    // Only the longer side counts, so a prop of 200 x 40 units passes while one of
                    // 450 x 100 is too large.
                    const double longest = std::max(Units(sprite, 0), Units(sprite, 1));
                    EXPECT_GE(longest, 150) << "props are big enough to take with a finger";
                    EXPECT_LE(longest, 400) << "and leave room for the figures";
                }
                if (asset["IsTextContainer"].get<bool>())
                {
                    const Json& b = sprite["Border"];
                    // The text area is either the sprite less its side insets, or the category's
                    // size capped at the sprite. A width of 300 with insets 60 and 70 leaves 170;
                    // a category width of 300 on a sprite 200 wide gives 200.
                    const double areaW =
                        asset["IsTextAreaSizeUsedSpriteBounds"].get<bool>()
                            ? Units(sprite, 0) - b[0].get<double>() - b[2].get<double>()
                            : std::min(category["TextAreaSize"][0].get<double>(), Units(sprite, 0));
                    const double areaH =
                        asset["IsTextAreaSizeUsedSpriteBounds"].get<bool>()
                            ? Units(sprite, 1) - b[1].get<double>() - b[3].get<double>()
                            : std::min(category["TextAreaSize"][1].get<double>(), Units(sprite, 1));
                    // Room for a short word at the largest font size and two lines at the smallest.
                    EXPECT_GE(areaW, 160);
                    EXPECT_GE(areaH, 70);
                }
            }
        if (background)
        {
            EXPECT_TRUE(category["Removable"].get<bool>())
                << "one background at a time, and it can be taken away";
            EXPECT_TRUE(category["OverrideSortingOrder"].get<bool>() &&
                        category["SortingOrder"].get<int>() < 0)
                << "behind everything, whatever the stage order";
        }
    }
    for (const Json& categoryKey : catalog["Categories"])
    {
        const Json category = content.Value(categoryKey.get<std::string>());
        EXPECT_FALSE(category["CategoryIcon"].get<std::string>().empty()) << categoryKey;
        // The category named in the app data may have no items, though its icon is still required
        // above.
        if (categoryKey != app["PhotoCharacterCategory"])
        {
            EXPECT_GT(perCategory[categoryKey.get<std::string>()], 0)
                << categoryKey << " has nothing to pick";
        }
    }
}
} // namespace
