// The whole app in a real window under Xvfb, as a new user meets it (xvfb-tour.sh and its scripts),
// at three window shapes in both locales. Every step's screenshot is kept as an artefact of the
// run, in $PAPERDOLL_ARTEFACTS/<shape>-<locale>/ (else build/<preset>/artefacts/xvfb-tour/...), and
// checked here: each one shows something and differs from the step before it, the hair locked
// before the second roll came through it, the shares took the preview's options, the second start
// shows what the first one left and the third opens the shared character as it was.
//
// The tall English tour runs in the normal suite; the other five with PAPERDOLL_XVFB_FULL=1.

#include "E2ESupport.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using namespace e2e;

namespace
{
// The captures of the first start, in order; each must differ from the one before it.
const std::vector<std::string> Steps = {
    "01-title",
    "02-download-question",
    "03-download-progress",
    "03b-promotion",
    "04-tutorial",
    "05-tutorial-page-2",
    "06-dress",
    "07-eyes",
    "08-category-name",
    "09-hair",
    "10-colour-picker",
    "11-colour-dragged",
    "12-colour-typed",
    "13-colour-done",
    "14-roll",
    "15-character-slots",
    "16-character-saved",
    "17-hair-locked",
    "18-roll-locked",
    "19-character-saved-again",
    "20-undo",
    "21-redo",
    "22-undo-key",
    "23-redo-key",
    "24-character-loaded",
    "25-dress-loaded",
    "26-full-screen",
    "27-share-preview",
    "28-share-twice-the-size",
    "29-share-clear-background",
    "30-shared",
    "31-dress-again",
    "32-photo",
    "33-photo-background",
    "34-photo-prop",
    "35-photo-character",
    "36-photo-bubble",
    "37-bubble-keyboard",
    "38-bubble-text",
    "39-photo-dragged",
    "40-photo-pinched",
    "41-photo-turned",
    "42-photo-undo-key",
    "43-photo-trashed",
    "44-photo-undo",
    "45-photo-share-preview",
    "46-photo-slots",
    "47-photo-saved",
    "48-options",
    "49-options-sound-off",
    "50-before-quit",
};

struct Tour
{
    const char* Shape;
    const char* Size;
    const char* Locale;
};

void PrintTo(const Tour& tour, std::ostream* out)
{
    *out << tour.Size << ' ' << tour.Locale;
}

fs::path ArtefactDir(const Tour& tour)
{
    const char* root = std::getenv("PAPERDOLL_ARTEFACTS");
    const fs::path base =
        root && *root ? fs::path(root) : fs::path(PAPERDOLL_BINARY_DIR) / "artefacts" / "xvfb-tour";
    return base / fmt::format("{}-{}", tour.Shape, tour.Locale);
}

// Share of the pixels that differ from the image's first one: a blank (one-colour) frame has none.
double NotBlank(const platform::png::Image& image)
{
    if (image.Rgba.size() < 4)
        return 0.0;
    size_t differing = 0;
    for (size_t at = 0; at + 3 < image.Rgba.size(); at += 4)
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(image.Rgba[at + c]) - int(image.Rgba[c])) > 24)
            {
                ++differing;
                break;
            }
    return double(differing) / double(image.Rgba.size() / 4);
}

nlohmann::json DumpUserData(const fs::path& file)
{
    const fs::path json = file.parent_path() / "USERDATA.json";
    const std::string command =
        fmt::format("{} dump {} > {}", Quoted(USERDATA_TOOL), Quoted(file), Quoted(json));
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(json);
    return nlohmann::json::parse(in, nullptr, false);
}

// The category of every dress piece, by GUID, from the content's decoration files.
std::map<std::string, std::string> CategoryByGuid()
{
    std::map<std::string, std::string> categories;
    for (const auto& entry :
         fs::directory_iterator(fs::path(PAPERDOLL_CONTENT_SOURCE) / "catalog" / "decorations"))
    {
        std::ifstream in(entry.path());
        const nlohmann::json asset = nlohmann::json::parse(in, nullptr, false);
        if (asset.is_object() && asset.contains("GUID") && asset.contains("Category"))
            categories[asset["GUID"].get<std::string>()] = asset["Category"].get<std::string>();
    }
    return categories;
}

// What a character record wears in `category`, as "GUID/variant/flip" (empty: nothing).
std::string Worn(const nlohmann::json& character, const std::map<std::string, std::string>& categories,
                 const std::string& category)
{
    for (const nlohmann::json& piece : character["Decorations"])
    {
        const auto found = categories.find(piece["AssetGUID"].get<std::string>());
        if (found != categories.end() && found->second == category)
            return fmt::format("{}/{}/{}", piece["AssetGUID"].get<std::string>(),
                               piece["VariantIndex"].get<int>(), piece["Flip"].get<bool>());
    }
    return {};
}

class XvfbTour : public testing::TestWithParam<Tour>
{
};

TEST_P(XvfbTour, ANewUserGoesThroughEveryScreenAndComesBackWhereTheyLeft)
{
    const Tour tour = GetParam();
    const bool everyTour =
        std::getenv("PAPERDOLL_XVFB_FULL") && std::string(std::getenv("PAPERDOLL_XVFB_FULL")) == "1";
    if (!everyTour && !(std::string(tour.Shape) == "tall" && std::string(tour.Locale) == "en"))
        GTEST_SKIP() << "the other shapes and locales run with PAPERDOLL_XVFB_FULL=1";
    if (!HasTool("Xvfb") || !HasTool("xdotool"))
        GTEST_SKIP() << "Xvfb and xdotool are needed";

    const fs::path dir = ArtefactDir(tour);
    fs::create_directories(dir.parent_path());
    const std::string command =
        fmt::format("{} {} {} {} {} {} > {} 2>&1", Quoted(fs::path(E2E_DIR) / "xvfb-tour.sh"),
                    Quoted(PAPERDOLL_EXE), Quoted(PAPERDOLL_CONTENT_ROOT), Quoted(dir), tour.Size,
                    tour.Locale, Quoted(dir.parent_path() / (dir.filename().string() + ".log")));
    ASSERT_EQ(std::system(command.c_str()), 0)
        << "see " << dir.parent_path() / (dir.filename().string() + ".log") << " and the logs in " << dir;

    // Each step shows a screen, and one that the step before it did not.
    platform::png::Image previous;
    for (const std::string& step : Steps)
    {
        SCOPED_TRACE(step);
        const fs::path file = dir / (step + ".png");
        ASSERT_TRUE(fs::exists(file));
        platform::png::Image image = Load(file);
        EXPECT_EQ(fmt::format("{}x{}", image.Width, image.Height), tour.Size);
        // The wide title is mostly its plain background: under 5 % of it is art and text.
        EXPECT_GT(NotBlank(image), 0.02) << "blank";
        if (!previous.Rgba.empty())
        {
            // A toggled icon is the smallest change a step makes.
            const double pixels = double(image.Width) * double(image.Height);
            EXPECT_GT(Changed(previous, image, 0, image.Height) * pixels, 150.0)
                << "looks as the step before";
        }
        previous = std::move(image);
    }

    // After the quit's picture: photo slot 100 reached by the wheel, saved and deleted, and the
    // window resized live to a wide and a tall shape with the slot window open.
    const std::vector<std::pair<std::string, std::string>> slotSteps = {{"60-photo-slot-100", tour.Size},
                                                                        {"61-photo-slot-delete", tour.Size},
                                                                        {"62-photo-slot-deleted", tour.Size},
                                                                        {"63-photo-slots-wide", "1000x640"},
                                                                        {"64-photo-slots-tall", "640x1000"}};
    for (const auto& [step, size] : slotSteps)
    {
        SCOPED_TRACE(step);
        platform::png::Image image = Load(dir / (step + ".png"));
        EXPECT_EQ(fmt::format("{}x{}", image.Width, image.Height), size);
        EXPECT_GT(NotBlank(image), 0.02) << "blank";
        if (!previous.Rgba.empty() && previous.Width == image.Width && previous.Height == image.Height)
        {
            EXPECT_GT(Changed(previous, image, 0, image.Height) * double(image.Width) * double(image.Height),
                      150.0)
                << "looks as the step before";
        }
        previous = std::move(image);
    }
    EXPECT_FALSE(fs::exists(dir / "data" / "THUMB_1_99")) << "the deleted slot's thumbnail went";

    // The hair was locked between the two rolls (slots 1 and 2): its piece and its colour stayed,
    // while the roll changed something else.
    const nlohmann::json data = DumpUserData(dir / "data" / "USERDATA");
    ASSERT_TRUE(data.is_object() && data["Characters"].size() >= 2) << data.dump();
    ASSERT_EQ(data["Photos"].size(), 100u);
    EXPECT_TRUE(data["Photos"][0]["IsValid"].get<bool>());
    EXPECT_FALSE(data["Photos"][99]["IsValid"].get<bool>()) << "the deleted photo slot is empty";
    const nlohmann::json &first = data["Characters"][0], &second = data["Characters"][1];
    const std::map<std::string, std::string> categories = CategoryByGuid();
    const std::string hair = "catalog/categories/Hair";
    EXPECT_EQ(Worn(first, categories, hair), Worn(second, categories, hair));
    EXPECT_EQ(first["HairColor"], second["HairColor"]);
    EXPECT_NE(first["Decorations"], second["Decorations"]) << "the second roll changed nothing";

    // The second start comes back to the photo as the first left it (the photo's share cleared the
    // selection): only the undo button, whose history a start does not keep, may differ. Measured:
    // 0.02-0.06 % of the window; two different characters on the dress screen differ in 1.6-8 %.
    const platform::png::Image left = Load(dir / "50-before-quit.png"), back = Load(dir / "51-restarted.png");
    EXPECT_LT(Changed(left, back, 0, left.Height), 0.005)
        << "the restart did not come back where the tour left";

    // The character was shared at twice the share size on a clear background, and the photo at its
    // own size; the third start opened the character's picture on the dress screen as it was
    // when shared (after the share only the full-screen toggle changed, and back): the undo button
    // and the lock, which a start does not keep, differ (0.04-0.12 % measured).
    std::vector<fs::path> shared;
    for (const auto& entry : fs::directory_iterator(dir / "shares"))
        shared.push_back(entry.path());
    ASSERT_EQ(shared.size(), 2u);
    std::sort(shared.begin(), shared.end(),
              [](const fs::path& a, const fs::path& b)
              { return fs::last_write_time(a) < fs::last_write_time(b); });
    const platform::png::Image character = Load(shared[0]), photo = Load(shared[1]);
    EXPECT_EQ(character.Width, 2 * 640);
    EXPECT_EQ(character.Height, 2 * 895);
    ASSERT_FALSE(character.Rgba.empty());
    EXPECT_EQ(character.Rgba[3], 0) << "the corner of a clear background";
    EXPECT_EQ(photo.Width, photo.Height);
    const platform::png::Image before = Load(dir / "31-dress-again.png"),
                               opened = Load(dir / "52-opened.png");
    EXPECT_LT(Changed(before, opened, 0, before.Height), 0.005) << "the reopened character differs";
}

INSTANTIATE_TEST_SUITE_P(Shapes, XvfbTour,
                         testing::Values(Tour{"tall", "540x960", "en"}, Tour{"tall", "540x960", "ja"},
                                         Tour{"wide", "1200x700", "en"}, Tour{"wide", "1200x700", "ja"},
                                         Tour{"square", "800x800", "en"}, Tour{"square", "800x800", "ja"}),
                         [](const testing::TestParamInfo<Tour>& info)
                         { return fmt::format("{}_{}", info.param.Shape, info.param.Locale); });
} // namespace
