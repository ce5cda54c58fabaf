/*
 * Tests the reusable widgets: a pool that clones buttons from a template, a toggle whose owner
 * decides its state, and a texture resize. The button tests send pointer events through the scene
 * and check which callbacks ran and which objects are shown. The resize test reads pixels back and
 * also checks that the render target it borrowed was returned.
 */
#include "UITestScene.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Button.h"
#include "widgets/ButtonPool.h"
#include "widgets/ControlArt.h"
#include "widgets/TextureResize.h"
#include "widgets/ToggleButton.h"

#include <vector>

using namespace platform;

namespace
{
class Kit : public ui_test::UITestScene
{
protected:
    // A 50 x 50 tappable button at the bottom-left of a fresh canvas.
    Button& MakeButton(const std::string& name)
    {
        Image& image = MakeImage(name, MakeCanvas().GetTransform(), 0, 0, 50, 50);
        auto& button = image.GetSceneObject().AddComponent<Button>();
        button.TargetGraphic = &image;
        return button;
    }

    // Press and release arrive in separate frames, so the button goes through a pressed frame
    // before the click.
    void Tap(glm::vec2 at)
    {
        In().PointerDown(0, at);
        Frame();
        In().PointerUp(0, at);
        Frame();
    }
};

// The per-button component a picker keeps on each pooled button.
class Entry final : public Component
{
public:
    // The member has the same name as its type, so the type is written with its namespace.
    Ref<platform::Button> Button;
    // Lies outside the values the fill below assigns, which start at 10, so an entry that was
    // never filled would stand out.
    int Value = -1;
};

TEST_F(Kit, ButtonPoolClonesOnlyWhatAFillNeedsAndHandsClicksToTheOwner)
{
    MakeEventRouter();
    Button& templateButton = MakeButton("Template");
    ButtonPool<Entry> pool;
    // The template's own Entry is set up here, before the first Add makes a clone from it.
    pool.Prepare(templateButton.GetSceneObject()).Button = &templateButton;
    EXPECT_FALSE(templateButton.GetSceneObject().ActiveSelf()) << "the template itself never shows";
    Transform& content = *templateButton.GetTransform().Parent();

    std::vector<int> clicked;
    // One round of use: Begin starts the fill, Add hands out one entry at a time, and HideSurplus
    // deactivates those the round did not reach. The value encodes the round, so fill(3) writes
    // 30, 31 and 32, and fill(1) writes 10.
    auto fill = [&](int count)
    {
        pool.Begin();
        for (int i = 0; i < count; ++i)
            pool.Add(content, [&](Entry& entry) { clicked.push_back(entry.Value); }).Value = 10 * count + i;
        pool.HideSurplus();
    };
    fill(3);
    // Kept to show that the next fill hands out the same object rather than a new clone.
    Entry* first = pool.At(0);
    EXPECT_EQ(pool.Size(), 3u);

    // A smaller fill reuses the clones and hides the rest; only the shown one takes the tap.
    fill(1);
    EXPECT_EQ(pool.Size(), 3u);
    EXPECT_EQ(pool.At(0), first);
    EXPECT_FALSE(pool.At(1)->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(pool.At(2)->GetSceneObject().ActiveSelf());
    Frame();
    Tap({25, 25});
    // A 10 rather than 30 shows that the reused entry was refilled. A single element shows that
    // the handler from the first fill no longer runs beside the new one.
    EXPECT_EQ(clicked, (std::vector<int>{10}));

    // A larger fill shows the hidden clones again before it makes new ones.
    fill(4);
    EXPECT_EQ(pool.Size(), 4u);
    EXPECT_EQ(pool.NumActive(), 4);
    EXPECT_TRUE(pool.At(2)->GetSceneObject().ActiveSelf());
    // Index 4 is one past the last of the four entries, and At answers with null instead of
    // failing.
    EXPECT_EQ(pool.At(4), nullptr);
    // With true, even entries used in the current fill are hidden, entry 0 among them.
    pool.HideSurplus(true);
    EXPECT_FALSE(pool.At(0)->GetSceneObject().ActiveSelf());
}

TEST_F(Kit, ToggleButtonShowsItsStateButOnlyTheOwnerChangesIt)
{
    MakeEventRouter();
    Image& image = MakeImage("Toggle", MakeCanvas().GetTransform(), 0, 0, 50, 50);
    auto& toggle = image.GetSceneObject().AddComponent<ToggleButton>();
    // Both sprites and the target graphic are set before SetIsOn, which shows the state by
    // swapping the image's sprite.
    toggle.On = widgets::RingOn();
    toggle.Off = widgets::RingOff();
    toggle.TargetGraphic = &image;
    int clicks = 0;
    toggle.Tapped.Subscribe([&] { ++clicks; });

    toggle.SetIsOn(true);
    EXPECT_EQ(image.GetSprite(), toggle.On);
    EXPECT_EQ(clicks, 0) << "setting the state never clicks";
    Frame();
    Tap({25, 25});
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(toggle.IsOn()) << "a click never changes the state";
    toggle.SetIsOn(false);
    EXPECT_EQ(image.GetSprite(), toggle.Off);
}
} // namespace

TEST(GetResized, ScalesIntoANewTextureAndReturnsThePooledTarget)
{
    // Left half red, right half blue, 8 x 4; halved to 4 x 2.
    auto source = std::make_shared<platform::Texture2D>(8, 4, platform::TextureFormat::RGBA32);
    std::vector<uint8_t> raw(8 * 4 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
        {
            // Four bytes per pixel, row by row: x = 2, y = 1 starts at byte (8 + 2) * 4 = 40.
            uint8_t* p = &raw[static_cast<size_t>((y * 8 + x) * 4)];
            p[0] = x < 4 ? 255 : 0, p[1] = 0, p[2] = x < 4 ? 0 : 255, p[3] = 255;
        }
    source->LoadRawTextureData(raw);
    source->Apply();
    // The pool's statistics are shared, so the count is compared with this starting value rather
    // than with zero.
    const auto inUse = platform::RenderTexture::TemporaryPoolStats().InUse;

    auto resized = widgets::GetResized(*source, 4, 2);
    ASSERT_EQ(resized->Width(), 4);
    ASSERT_EQ(resized->Height(), 2);
    const auto pixels = resized->GetRawTextureData();
    ASSERT_EQ(pixels.size(), 4u * 2u * 4u);
    // In the first row of four pixels, pixel 0 starts at byte 0 and pixel 3 at byte 12, so 12 is
    // its red and 14 its blue. The limits of 200 and 50 leave room for filtering to blend the
    // colours a little.
    EXPECT_GT(pixels[0], 200); // left: red
    EXPECT_LT(pixels[2], 50);
    EXPECT_LT(pixels[12], 50); // right: blue
    EXPECT_GT(pixels[14], 200);
    EXPECT_EQ(pixels[3], 255);
    EXPECT_EQ(platform::RenderTexture::TemporaryPoolStats().InUse, inUse) << "the temporary went back";
    EXPECT_EQ(platform::RenderTexture::Active(), nullptr) << "the previous target is active again";
}
