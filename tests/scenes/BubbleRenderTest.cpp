// Speech bubbles from the built content with the main scene's text template, rendered: no text
// (the placeholder), a short, a long and a Japanese text, a flipped bubble and the sign whose text
// area comes from its category, in both locales. The PNGs land in $PAPERDOLL_TEST_OUT/bubbles/ for a
// person to look at; the checks hold for any bubble art: the text draws, inside its own bubble.

#include "app/AppSubsystem.h"
#include "app/ServiceContent.h"
#include "character/Character.h"
#include "platform/assets/AssetService.h"
#include "platform/device/Paths.h"
#include "platform/render/Camera.h"
#include "platform/render/PngCodec.h"
#include "platform/render/Renderer.h"
#include "platform/render/ScaledSpriteCache.h"
#include "platform/render/Screen.h"
#include "platform/render/TextureResidency.h"
#include "platform/scene/Engine.h"
#include "platform/scene/MainThreadQueue.h"
#include "platform/text/LocalizationService.h"
#include "platform/ui/Input.h"
#include "scenes/BubbleTemplates.h"
#include "support/BuiltContent.h"
#include "support/FramePump.h"
#include "support/ScopedServices.h"
#include "ui/ScreenKeyboardWithUIBlocker.h"

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

namespace fs = std::filesystem;

namespace
{
// Renders speech bubbles through the real engine and judges them by comparing whole frames. The
// fixture opens the built content, makes it current, activates an App object on a 900 by 900
// picture and runs frames until characters and textures are in. One test draws six bubbles with
// and without their texts and takes the pixels that differ as the text; the other sends typed
// input to the on-screen keyboard and checks what reaches the bubble. After bubbles are placed,
// RunUntilLoaded has to run before a picture is taken.
constexpr int Width = 900, Height = 900;

// One bubble to place. Without a Text nothing is set on the character, which leaves the
// placeholder. Position is in world units from the picture's centre with y up, so {-220, 300}
// lands at pixel (230, 150).
struct Bubble
{
    const char* Asset; // key suffix in the photo catalogue
    int Variant;
    bool Flip;
    std::optional<std::string> Text;
    glm::vec2 Position;
};

class BubbleRenderTest : public ::testing::TestWithParam<const char*>
{
protected:
    fs::path m_Dir = fs::temp_directory_path() / ("paperdoll-bubble-test-" + std::to_string(::getpid()));
    // First: outlives the engine and what it tears down.
    test::ScopedServices m_Services{
        test::ScopedServices::Settings{.ScreenWidth = Width,
                                       .ScreenHeight = Height,
                                       .Strings = test::BuiltResources() / "strings",
                                       .Locale = GetParam()}};
    std::unique_ptr<platform::Engine> m_Engine = std::make_unique<platform::Engine>();
    std::unique_ptr<platform::Renderer> m_Renderer;
    std::unique_ptr<platform::AssetService> m_Service;
    std::unique_ptr<ServiceContent> m_Content;
    platform::ServiceRegistration m_ContentRegistration;
    AppSubsystem* m_App = nullptr;

    void SetUp() override
    {
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir / "data");
        m_Services.UseDataDirectory(m_Dir / "data");

        platform::Renderer::Settings settings;
        settings.TileThreads = 0;
        m_Renderer = std::make_unique<platform::Renderer>(settings);
        // The cache is one instance for the whole process, so scaled sprites of the previous test
        // would otherwise still be in it.
        platform::ScaledSpriteCache::Instance().Clear();

        ASSERT_TRUE(m_Services.StringsReady());

        std::string error;
        m_Service = test::OpenBuiltContent(m_Dir / "cache", error);
        ASSERT_NE(m_Service, nullptr) << error;
        m_Content = std::make_unique<ServiceContent>(*m_Service);
        m_ContentRegistration = AppContent::SetCurrent(*m_Content);

        // One world unit per pixel, the origin at the picture's centre.
        platform::SceneObject& cameraObject = platform::SceneObject::Create("Main Camera");
        cameraObject.GetTransform().SetPosition({0, 0, -10});
        auto& camera = cameraObject.AddComponent<platform::Camera>();
        // The orthographic size is half the visible height: 450 units up and 450 down fill the 900
        // pixels. PixelBox relies on this scale.
        camera.SetOrthographicSize(Height / 2.0f);
        camera.SetMainCamera(true);

        platform::SceneObject& frame = platform::SceneObject::Create("SelectionFrame");
        frame.AddComponent<platform::SpriteDrawer>();
        platform::SceneObject& object = platform::SceneObject::Create("App");
        // Inactive while it is put together, so that activation finds the selection frame, the
        // text template and the placeholder already set.
        object.SetActive(false);
        m_App = &object.AddComponent<AppSubsystem>();
        m_App->Stage().SelectionFrame = frame.GetComponent<platform::SpriteDrawer>();
        m_App->TextAttachmentTemplate = &scenes::BuildTextAttachmentTemplate();
        m_App->Stage().TextPlaceholder = {"UI", "TextPlaceholder"};
        object.SetActive(true);
        ASSERT_NE(m_App->AppData(), nullptr);
        RunUntilLoaded();
        m_App->Stage().ClearCharacters(); // the default character is not part of these pictures
    }

    void TearDown() override
    {
        // The order matters: the registration goes before the content it points to, the engine
        // while content, service and renderer still exist, and the content before the service it
        // was built on.
        m_ContentRegistration.Release();
        m_Engine.reset();
        m_Content.reset();
        m_Service.reset();
        m_Renderer.reset();
        // The queue belongs to the process, so work left in it could run in the next test against
        // objects that are gone.
        platform::MainThreadQueue::Instance().Clear();
        fs::remove_all(m_Dir);
    }

    // Waits in two stages, first for the characters, then for their textures. The assertion after
    // each wait checks the condition again, so a wait that ended without it is reported.
    void RunUntilLoaded()
    {
        // Two frames at least: the first starts the load.
        m_Engine->Frame(1.0f / 60.0f);
        m_Engine->Frame(1.0f / 60.0f);
        test::FrameUntil([this] { m_Engine->Frame(1.0f / 60.0f); },
                         [this] { return !m_App->Stage().IsCharacterLoading(); });
        ASSERT_FALSE(m_App->Stage().IsCharacterLoading());
        // Without a frame here the pending count could be 0 only because the new characters have
        // not asked for their textures yet.
        m_Engine->Frame(1.0f / 60.0f);
        // The first frames ask for the sprites' pixels, decoded in the background; the frame
        // after the last arrives draws them.
        test::FrameUntil([this] { m_Engine->Frame(1.0f / 60.0f); },
                         [] { return platform::TextureResidency::Instance().PendingCount() == 0; });
        ASSERT_EQ(platform::TextureResidency::Instance().PendingCount(), 0u);
    }

    // Returns the first photo item whose key ends in a slash and the suffix, or null. The slash
    // makes the match cover the whole last segment: "BubbleSign" does not find a key ending in
    // "/BigBubbleSign".
    const DecorationAsset* Find(const std::string& suffix) const
    {
        for (const DecorationAsset* item : m_App->AppData()->PhotoAssetCatalog->Items)
            if (item && item->Key.ends_with("/" + suffix))
                return item;
        return nullptr;
    }

    // Adds a character whose only decoration is the bubble and returns the reference the stage
    // hands back. gtest's ASSERT macros work only in functions that return void, so a missing
    // asset is reported with EXPECT and the character is still added.
    Character& Place(const Bubble& b)
    {
        const DecorationAsset* asset = Find(b.Asset);
        EXPECT_NE(asset, nullptr) << b.Asset;
        CharacterData data = CharacterData::CreateEmpty();
        data.Decorations = {{asset ? asset->GUID : std::string(), b.Variant, false}};
        data.Position = b.Position;
        data.Scale = 0.95f;
        data.Flip = b.Flip;
        Character& c = m_App->Stage().AddCharacter(data, false);
        if (b.Text)
            c.SetAttachedText(*b.Text);
        return c;
    }

    void Save(const platform::Surface& frame, const std::string& name)
    {
        const char* out = std::getenv("PAPERDOLL_TEST_OUT");
        fs::path dir = (out ? fs::path(out) : fs::temp_directory_path()) / "bubbles";
        fs::create_directories(dir);
        std::vector<uint8_t> png = platform::png::EncodeSurface(frame, false);
        std::ofstream(dir / (name + ".png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }

    // Copies the pixels out so that a picture can be kept while later frames are drawn. Rows are
    // found through the stride, which may be longer than the visible width, and stored without
    // gaps, so pixel (x, y) is at y * width + x.
    static std::vector<uint32_t> Copy(const platform::Surface& s)
    {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < s.Height(); ++y)
        {
            const auto* row =
                reinterpret_cast<const uint32_t*>(s.Data() + static_cast<size_t>(y) * s.Stride());
            pixels.insert(pixels.end(), row, row + s.Width());
        }
        return pixels;
    }

    // The pixel box of a rectangle's world corners (y down), grown by `margin` pixels.
    static std::array<int, 4> PixelBox(const std::array<glm::vec3, 4>& corners, float margin)
    {
        float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
        for (const glm::vec3& c : corners)
        {
            minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
            minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
        }
        // World y points up and pixel y down, so the top edge comes from maxY. With a margin of 8,
        // corners from (120, 250) to (320, 350) give left 562, top 92, right 778 and bottom 208.
        return {int(minX + Width / 2.0f - margin), int(Height / 2.0f - maxY - margin),
                int(maxX + Width / 2.0f + margin), int(Height / 2.0f - minY + margin)};
    }
};

TEST_P(BubbleRenderTest, TextDrawsInsideItsBubble)
{
    const std::string japanese = "今日はいい天気だね！";
    // The positions have to keep the text areas apart, because a differing pixel is credited to
    // the first area that holds it.
    const Bubble bubbles[] = {
        {"BubbleRound", 0, false, std::nullopt, {-220, 300}},
        {"BubbleSoft", 1, false, std::string("Hi!"), {220, 300}},
        {"BubbleThought", 0, false, std::string("What should we eat now?!"), {-220, 10}},
        {"BubbleShout", 2, true, std::string("Let's go!!"), {220, 10}},
        {"BubbleRound", 2, true, japanese, {-220, -290}},
        {"BubbleSign", 1, false, std::string("Welcome home"), {220, -300}},
    };
    std::vector<Character*> placed;
    for (const Bubble& b : bubbles)
        placed.push_back(&Place(b));
    RunUntilLoaded();

    m_Engine->Frame(1.0f / 60.0f);
    const std::vector<uint32_t> withText = Copy(platform::Screen::Frame());
    Save(platform::Screen::Frame(), std::string("bubbles-") + GetParam());

    for (size_t i = 0; i < placed.size(); ++i)
    {
        TextAttachment* text = placed[i]->GetTextAttachment();
        ASSERT_NE(text, nullptr) << bubbles[i].Asset;
        ASSERT_TRUE(text->GetSceneObject().ActiveInHierarchy()) << bubbles[i].Asset;
        EXPECT_GT(text->Canvas->SortingOrder(), placed[i]->GetDecorationLayerSortingOrderMax())
            << bubbles[i].Asset << ": the text draws above its bubble";
    }
    // The text's pixels: what changes when the texts are hidden. Every one of them lies within
    // its bubble's text area (a little spill for glyph overhang), and each bubble has some.
    std::vector<std::array<int, 4>> areas;
    for (Character* c : placed)
    {
        std::array<glm::vec3, 4> corners;
        c->GetTextAttachment()->RectTransform->GetWorldCorners(corners);
        areas.push_back(PixelBox(corners, 8.0f));
        // Hides only the text object and leaves the bubble art in place, so the next frame differs
        // from the first by the texts alone.
        c->GetTextAttachment()->GetSceneObject().SetActive(false);
    }
    m_Engine->Frame(1.0f / 60.0f);
    const std::vector<uint32_t> without = Copy(platform::Screen::Frame());
    std::vector<int> inside(placed.size(), 0);
    int outside = 0;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
        {
            const size_t at = static_cast<size_t>(y) * Width + static_cast<size_t>(x);
            if (withText[at] == without[at])
                continue;
            // The search stops at the first area that holds the pixel, so one pixel is never
            // counted twice. The area's edges count as inside.
            bool found = false;
            for (size_t i = 0; i < areas.size() && !found; ++i)
                if (x >= areas[i][0] && x <= areas[i][2] && y >= areas[i][1] && y <= areas[i][3])
                    found = true, ++inside[i];
            outside += found ? 0 : 1;
        }
    // A bubble passes from 151 changed pixels on, so a few stray ones are not enough, while a
    // single pixel outside every area fails the test.
    for (size_t i = 0; i < placed.size(); ++i)
        EXPECT_GT(inside[i], 150) << bubbles[i].Asset << " " << i << " shows its text";
    EXPECT_EQ(outside, 0) << "no text outside a text area";
}

// The keyboard as the photo screen uses it: the text typed through the IME arrives with Done and
// fills the bubble; while typing, the veil covers the picture and the keyboard shows the
// composition.
TEST_P(BubbleRenderTest, TextTypedThroughTheImeFillsTheBubble)
{
    scenes::BuildScreenKeyboard(nullptr);
    ScreenKeyboardWithUIBlocker* keyboard = ScreenKeyboardWithUIBlocker::Current();
    ASSERT_NE(keyboard, nullptr);
    Character& c = Place({"BubbleSoft", 0, false, std::nullopt, {0, 120}});
    RunUntilLoaded();
    // Only Done writes to the character, so the text being typed does not reach the bubble through
    // other status changes.
    keyboard->RegisterStatusChangeCallback(
        [&](ScreenKeyboardWithUIBlocker::Status status, const std::string& text)
        {
            if (status == ScreenKeyboardWithUIBlocker::Status::Done)
                c.SetAttachedText(text);
        });
    keyboard->Open(c.GetAttachedText().value_or(""), 24);
    auto& input = platform::Input::Instance();
    input.TextInput("Hello ");
    m_Engine->Frame(1.0f / 60.0f);
    // An open composition, not yet part of the text: the result expected further down has no trace
    // of it.
    input.TextEditing("せかい", 3);
    m_Engine->Frame(1.0f / 60.0f);
    const std::vector<uint32_t> covered = Copy(platform::Screen::Frame());
    Save(platform::Screen::Frame(), std::string("typing-") + GetParam());
    input.TextEditing("", 0);
    input.TextInput("世界");
    m_Engine->Frame(1.0f / 60.0f);
    // Enter ends the input: the keyboard reports Done, the callback above sets the text and the
    // keyboard closes.
    input.KeyDown(platform::Input::Key::Enter);
    m_Engine->Frame(1.0f / 60.0f);
    EXPECT_EQ(c.GetAttachedText(), std::optional<std::string>("Hello 世界"));
    EXPECT_FALSE(keyboard->IsOpen());
    m_Engine->Frame(1.0f / 60.0f);
    const std::vector<uint32_t> typed = Copy(platform::Screen::Frame());
    Save(platform::Screen::Frame(), std::string("typed-") + GetParam());
    EXPECT_NE(covered, typed) << "the veil and the keyboard are gone once the text is done";
}

INSTANTIATE_TEST_SUITE_P(Locales, BubbleRenderTest, ::testing::Values("en", "ja"));
} // namespace
