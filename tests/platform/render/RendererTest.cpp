#include "GoldenImage.h"
#include "RenderTestScene.h"
#include "platform/render/CommandBuffer.h"
#include "platform/render/Graphics.h"
#include "platform/render/PixelReadback.h"
#include "platform/render/RenderTexture.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <glm/gtc/quaternion.hpp>

using namespace platform;
using namespace render_test;

namespace
{
const Rgba Red{255, 0, 0, 255}, Green{0, 255, 0, 255}, Blue{0, 0, 255, 255}, White{255, 255, 255, 255};
const Rgba Background{51, 51, 51, 255};

glm::quat RotationZ(float degrees)
{
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1));
}
} // namespace

// Pixel (x, y) counts from the top-left of the 64 x 64 screen; world (0, 0) is the corner between
// pixels (31, 31) and (32, 32); one unit is one pixel, y up.

TEST_F(RenderScene, SortingOrderThenCreationOrderDecidesWhatIsOnTop)
{
    auto& a = AddSprite(Solid(16, 16, 255, 0, 0), {-6, 0, 0}, 1);
    AddSprite(Solid(16, 16, 0, 255, 0), {0, 6, 0}, 5);
    auto& c = AddSprite(Solid(16, 16, 0, 0, 255), {6, 0, 0}, 1); // ties with a, made later: on top of a
    AddSprite(Solid(16, 16, 255, 255, 255), {0, -6, 0}, -3);     // lowest order: under everything
    // Re-enabling the earlier renderer must not move it above its tie partner.
    a.GetSceneObject().SetActive(false);
    a.GetSceneObject().SetActive(true);
    const Surface& frame = RenderFrame();
    EXPECT_TRUE(Near(PixelAt(frame, 32, 32), Green)); // all four overlap at the centre
    EXPECT_TRUE(Near(PixelAt(frame, 32, 38), Blue));  // a, c and the white one overlap here
    EXPECT_TRUE(Near(PixelAt(frame, 20, 36), Red));
    EXPECT_TRUE(Near(PixelAt(frame, 2, 2), Background));
    EXPECT_TRUE(MatchesGolden("sort_ties", frame));
    (void)c;
}

TEST_F(RenderScene, FlipMirrorsAboutThePivotAndRotationTurnsAboutIt)
{
    // Pivot at the bottom-left corner: the flipped sprite lies left of its position.
    auto& flipped = AddSprite(Quadrants(16, 8), {-4, 4, 0}, 0, {0, 0});
    flipped.SetFlipX(true);
    // Rotated 90 degrees counter-clockwise about its bottom-left pivot: it now extends up and left.
    auto& rotated = AddSprite(Quadrants(16, 8), {20, -20, 0}, 0, {0, 0});
    rotated.GetTransform().SetRotation(RotationZ(90));
    const Surface& frame = RenderFrame();
    // Flipped: spans x from -20 to -4 (pixels 12..27), y 4..12 (rows 20..27). Its left end shows the
    // sprite's right half: green at the bottom, white at the top.
    EXPECT_TRUE(Near(PixelAt(frame, 14, 26), Green));
    EXPECT_TRUE(Near(PixelAt(frame, 14, 21), White));
    EXPECT_TRUE(Near(PixelAt(frame, 26, 26), Red));
    EXPECT_TRUE(Near(PixelAt(frame, 26, 21), Blue));
    EXPECT_TRUE(Near(PixelAt(frame, 29, 24), Background));
    // Rotated: the sprite's x axis points up, its y axis left: x in 12..20, y in -20..-4.
    EXPECT_TRUE(Near(PixelAt(frame, 50, 50), Red));   // local (2, 2): bottom-left quadrant, next to the pivot
    EXPECT_TRUE(Near(PixelAt(frame, 50, 38), Green)); // local (14, 2)
    EXPECT_TRUE(Near(PixelAt(frame, 45, 50), Blue));  // local (2, 7)
    EXPECT_TRUE(Near(PixelAt(frame, 54, 50), Background));
    EXPECT_TRUE(MatchesGolden("flip_rotate", frame));
}

TEST_F(RenderScene, SlicedSpritesKeepTheirCornersAndStretchTheMiddle)
{
    // 12 x 12 with a 4-pixel border: corners are the quadrant colours, the middle a mix.
    auto& sliced = AddSprite(Quadrants(12, 12), {0, 0, 0}, 0, {0, 1}, glm::vec4(4));
    sliced.SetDrawMode(SpriteDrawer::DrawMode::Sliced);
    sliced.SetSize({40, 20});
    sliced.GetTransform().SetPosition({-20, 10, 0}); // pivot top-left: spans x -20..20, y -10..10
    const Surface& frame = RenderFrame();
    EXPECT_TRUE(Near(PixelAt(frame, 13, 40), Red));   // bottom-left corner, 4 px square (rows 38..41)
    EXPECT_TRUE(Near(PixelAt(frame, 50, 40), Green)); // bottom-right
    EXPECT_TRUE(Near(PixelAt(frame, 13, 23), Blue));  // top-left
    EXPECT_TRUE(Near(PixelAt(frame, 50, 23), White)); // top-right
    EXPECT_TRUE(Near(PixelAt(frame, 11, 32), Background));
    EXPECT_TRUE(Near(PixelAt(frame, 52, 32), Background));
    EXPECT_TRUE(Near(PixelAt(frame, 32, 20), Background));
    // The left edge's stretched part stays in the left column's colours.
    EXPECT_EQ(PixelAt(frame, 13, 34).G, 0);
    EXPECT_TRUE(Near(PixelAt(frame, 13, 37), Red, 40));
    EXPECT_TRUE(MatchesGolden("sliced", frame));
}

TEST_F(RenderScene, ColourOffsetTintsStraightColourClampedAndOnlyTheOwnMaterial)
{
    auto& tinted = AddSprite(Solid(10, 10, 100, 200, 50, 128), {-8, 0, 0});
    auto& plain = AddSprite(Solid(10, 10, 100, 200, 50, 128), {8, 0, 0});
    tinted.GetMaterial().SetVector(Material::ColorOffsetId(), {0.2f, 0.5f, -1.0f, 0});
    EXPECT_TRUE(tinted.HasOwnMaterial());
    EXPECT_FALSE(plain.HasOwnMaterial());
    EXPECT_EQ(plain.SharedMaterial()->GetVector(Material::ColorOffsetId()), glm::vec4(0));

    // Over the black-free background: half alpha blends with 51 grey.
    auto blend = [](int c) { return (c * 128 + 51 * 127 + 127) / 255; };
    const Surface& frame = RenderFrame();
    EXPECT_TRUE(Near(PixelAt(frame, 24, 32), {blend(151), blend(255), blend(0), 255}, 3));
    EXPECT_TRUE(Near(PixelAt(frame, 40, 32), {blend(100), blend(200), blend(50), 255}, 3));
    EXPECT_TRUE(MatchesGolden("tint", frame));

    // A second frame re-uses the cached tinted copy.
    const auto misses = ScaledSpriteCache::Instance().GetStats().Misses;
    tinted.GetTransform().SetPosition({-9, 0, 0});
    RenderFrame();
    EXPECT_EQ(ScaledSpriteCache::Instance().GetStats().Misses, misses);
}

TEST_F(RenderScene, ViewportAndOrthographicSizeFrameTheWorld)
{
    // Right half of the screen, half the visible height of the default: 2 pixels per unit.
    m_Camera->SetViewportRect({0.5f, 0, 0.5f, 1});
    m_Camera->SetOrthographicSize(16);
    m_Camera->SetBackgroundColor({0, 0, 0.5f, 1});
    AddSprite(Solid(4, 4, 255, 0, 0), {0, 0, 0}, 0, {0, 0}); // world (0..4, 0..4)
    const Surface& frame = RenderFrame();
    // Viewport centre is pixel x 48; the square covers x 48..55, rows 24..31.
    EXPECT_TRUE(Near(PixelAt(frame, 48, 31), Red));
    EXPECT_TRUE(Near(PixelAt(frame, 55, 24), Red));
    EXPECT_TRUE(Near(PixelAt(frame, 56, 31), {0, 0, 128, 255}));
    EXPECT_TRUE(Near(PixelAt(frame, 47, 31), {0, 0, 128, 255}));
    EXPECT_TRUE(Near(PixelAt(frame, 10, 31), {0, 0, 0, 255})); // outside every viewport
    EXPECT_TRUE(MatchesGolden("viewport", frame));

    struct Case
    {
        glm::vec3 World, Screen;
    };
    for (const Case& c :
         {Case{{0, 0, 0}, {48, 32, 10}}, Case{{8, -16, 0}, {64, 0, 10}}, Case{{-8, 16, 5}, {32, 64, 15}}})
    {
        const glm::vec3 screen = m_Camera->WorldToScreenPoint(c.World);
        EXPECT_NEAR(screen.x, c.Screen.x, 1e-4);
        EXPECT_NEAR(screen.y, c.Screen.y, 1e-4);
        EXPECT_NEAR(screen.z, c.Screen.z, 1e-4);
        const glm::vec3 back = m_Camera->ScreenToWorldPoint(c.Screen);
        EXPECT_NEAR(back.x, c.World.x, 1e-4);
        EXPECT_NEAR(back.y, c.World.y, 1e-4);
        EXPECT_NEAR(back.z, c.World.z, 1e-4);
    }
    EXPECT_NEAR(m_Camera->WorldToViewportPoint({8, 16, 0}).x, 1.0f, 1e-5);
}

TEST_F(RenderScene, CullingMaskHidesLayersItLeavesOut)
{
    auto& hidden = AddSprite(Solid(8, 8, 255, 0, 0), {0, 0, 0});
    hidden.GetSceneObject().SetLayer(5);
    m_Camera->SetCullingMask(~(1u << 5));
    EXPECT_TRUE(Near(PixelAt(RenderFrame(), 32, 32), Background));
    m_Camera->SetCullingMask(1u << 5);
    EXPECT_TRUE(Near(PixelAt(RenderFrame(), 32, 32), Red));

    // A shrunk sprite outside the view costs no pre-scaled copy.
    auto& away = AddSprite(Solid(64, 64, 0, 0, 255), {500, 0, 0});
    away.GetSceneObject().SetLayer(5);
    away.GetTransform().SetLocalScale(glm::vec3(0.5f));
    const size_t copies = ScaledSpriteCache::Instance().Count();
    RenderFrame();
    EXPECT_EQ(ScaledSpriteCache::Instance().Count(), copies);
}

TEST_F(RenderScene, RenderTextureCaptureReadsBackBottomRowFirstInALaterFrame)
{
    // A disabled camera rendering on demand into an 8 x 4 texture: red in the bottom half, blue on top.
    SceneObject& object = SceneObject::Create("Capture");
    object.GetTransform().SetPosition({100, 0, -10});
    auto& capture = object.AddComponent<Camera>();
    capture.SetEnabled(false);
    capture.SetOrthographicSize(2);
    capture.SetBackgroundColor({0, 1, 0, 0.5f});
    auto target = RenderTexture::GetTemporary(8, 4);
    capture.SetTargetTexture(target);
    AddSprite(Solid(6, 2, 255, 0, 0), {100, -1, 0});
    AddSprite(Solid(6, 2, 0, 0, 255), {100, 1, 0});
    capture.Render();

    std::vector<uint8_t> bytes;
    int calls = 0;
    // Through a command buffer, as captures record it; executing it starts the readback.
    CommandBuffer commands;
    commands.RequestAsyncReadback(target,
                                  [&](const PixelReadback::Result& result)
                                  {
                                      ++calls;
                                      ASSERT_FALSE(result.HasError());
                                      EXPECT_EQ(result.Width(), 8);
                                      EXPECT_EQ(result.Height(), 4);
                                      bytes.assign(result.GetData().begin(), result.GetData().end());
                                  });
    Graphics::ExecuteCommandBuffer(commands);
    // Drawing into the texture after the request does not change what is read back.
    Graphics::Blit(*Solid(1, 1, 0, 0, 0), *target);
    EXPECT_EQ(calls, 0);
    RenderFrame();
    ASSERT_EQ(calls, 1);
    ASSERT_EQ(bytes.size(), 8u * 4 * 4);
    auto at = [&](int x, int row) { return &bytes[(static_cast<size_t>(row) * 8 + x) * 4]; };
    EXPECT_EQ(std::vector<uint8_t>(at(3, 0), at(3, 0) + 4),
              (std::vector<uint8_t>{255, 0, 0, 255})); // bottom row
    EXPECT_EQ(std::vector<uint8_t>(at(3, 3), at(3, 3) + 4),
              (std::vector<uint8_t>{0, 0, 255, 255})); // top row
    // Outside the sprites: the background, alpha kept for render textures.
    EXPECT_EQ(at(0, 0)[1], 255);
    EXPECT_NEAR(at(0, 0)[3], 128, 1);
    RenderTexture::ReleaseTemporary(target);

    // A texture that never had pixels reports an error, also in the next frame.
    bool failed = false;
    PixelReadback::Request(std::make_shared<RenderTexture>(4, 4),
                           [&](const auto& r) { failed = r.HasError(); });
    RenderFrame();
    EXPECT_TRUE(failed);
}

TEST_F(RenderScene, AnEnabledTextureCameraFeedsASpriteOnScreen)
{
    // Render to texture: one camera draws a red square into a texture that a screen sprite shows.
    SceneObject& object = SceneObject::Create("ToTexture");
    object.GetTransform().SetPosition({200, 0, -10});
    auto& toTexture = object.AddComponent<Camera>();
    toTexture.SetOrthographicSize(8);
    toTexture.SetBackgroundColor({0, 0, 1, 1});
    auto target = std::make_shared<RenderTexture>(16, 16);
    toTexture.SetTargetTexture(target);
    AddSprite(Solid(8, 8, 255, 0, 0), {200, 0, 0});
    AddSprite(target, {0, 0, 0});
    const Surface& frame = RenderFrame();
    EXPECT_TRUE(Near(PixelAt(frame, 32, 32), Red));
    EXPECT_TRUE(Near(PixelAt(frame, 25, 25), Blue));
    EXPECT_TRUE(MatchesGolden("render_to_texture", frame));
}

// A render texture changes in place: what the screen shows of it follows its content, not the
// outline its clear surroundings had before.
TEST_F(RenderScene, ATextureDrawnAgainShowsItsNewContentWhereItWasClear)
{
    SceneObject& object = SceneObject::Create("ToTexture");
    object.GetTransform().SetPosition({200, 0, -10});
    auto& toTexture = object.AddComponent<Camera>();
    toTexture.SetOrthographicSize(8);
    toTexture.SetBackgroundColor({0, 0, 0, 0});
    toTexture.SetTargetTexture(std::make_shared<RenderTexture>(16, 16));
    auto& square = AddSprite(Solid(4, 4, 255, 0, 0), {200, 0, 0});
    AddSprite(toTexture.TargetTexture(), {0, 0, 0});
    EXPECT_TRUE(Near(PixelAt(RenderFrame(), 32, 32), Red));
    square.GetTransform().SetPosition({205, 5, 0}); // into the texture's top-right corner
    const Surface& frame = RenderFrame();
    EXPECT_TRUE(Near(PixelAt(frame, 37, 27), Red));
    EXPECT_TRUE(Near(PixelAt(frame, 32, 32), Background));
}

TEST_F(RenderScene, UnchangedFramesAreNotDrawnAgain)
{
    auto& sprite = AddSprite(Solid(8, 8, 255, 0, 0), {0, 0, 0});
    RenderFrame();
    const uint64_t drawn = Screen::FrameVersion();
    RenderFrame();
    RenderFrame();
    EXPECT_EQ(Screen::FrameVersion(), drawn);
    EXPECT_EQ(m_Renderer.GetStats().ScreenFramesSkipped, 2u);

    sprite.GetTransform().SetPosition({1, 0, 0});
    RenderFrame();
    EXPECT_EQ(Screen::FrameVersion(), drawn + 1);
    sprite.GetMaterial().SetVector(Material::ColorOffsetId(), {0, 0.5f, 0, 0});
    EXPECT_TRUE(Near(PixelAt(RenderFrame(), 32, 32), {255, 128, 0, 255}, 1));
    EXPECT_EQ(Screen::FrameVersion(), drawn + 2);
    sprite.GetSceneObject().SetActive(false);
    EXPECT_TRUE(Near(PixelAt(RenderFrame(), 32, 32), Background));
}

// Every kind of change that alters the picture is marked, so the frame after it is drawn; the
// frames between changes are skipped before any pass is built.
TEST_F(RenderScene, EveryKindOfChangeDrawsTheFrameAgain)
{
    auto& sprite = AddSprite(Solid(8, 8, 255, 0, 0), {0, 0, 0});
    auto green = Solid(4, 4, 0, 255, 0);
    auto& other = AddSprite(Solid(8, 8, 0, 0, 255), {4, 0, 0}, 1);
    m_Camera->SetCullingMask(~(1u << 3));
    struct Case
    {
        const char* Name;
        std::function<void()> Change;
    };
    const std::vector<Case> cases = {
        {"position",
         [&] {
             sprite.GetTransform().SetLocalPosition({2, 1, 0});
         }},
        {"rotation",
         [&] {
             sprite.GetTransform().SetLocalEulerAngles({0, 0, 30});
         }},
        {"scale",
         [&] {
             sprite.GetTransform().SetLocalScale({2, 2, 1});
         }},
        {"a parent's move", [&] { other.GetTransform().SetParent(&sprite.GetTransform()); }},
        {"sprite",
         [&] {
             sprite.SetSprite(Sprite::Create(green, Rect(0, 0, 4, 4), {0.5f, 0.5f}, 1));
         }},
        {"colour",
         [&] {
             sprite.SetColor({1, 1, 1, 0.5f});
         }},
        {"flip", [&] { sprite.SetFlipX(!sprite.FlipX()); }},
        {"sorting order", [&] { sprite.SetSortingOrder(5); }},
        {"material offset",
         [&] {
             sprite.GetMaterial().SetVector(Material::ColorOffsetId(), {0, 0.5f, 0, 0});
         }},
        {"texture pixels",
         [&]
         {
             std::vector<uint8_t> raw(4 * 4 * 4, 200);
             green->LoadRawTextureData(raw);
             green->Apply();
         }},
        {"layer", [&] { other.GetSceneObject().SetLayer(3); }}, // one the camera leaves out
        {"camera culling", [&] { m_Camera->SetCullingMask(0xFFFFFFFFu); }},
        {"active flag", [&] { other.GetSceneObject().SetActive(false); }},
        {"renderer disabled", [&] { sprite.SetEnabled(false); }},
        {"renderer enabled", [&] { sprite.SetEnabled(true); }},
        {"object created",
         [&] {
             AddSprite(Solid(2, 2, 0, 255, 255), {-6, -6, 0});
         }},
        {"camera size", [&] { m_Camera->SetOrthographicSize(20); }},
        {"camera background",
         [&] {
             m_Camera->SetBackgroundColor({0.5f, 0.1f, 0.1f, 1});
         }},
        {"camera viewport", [&] { m_Camera->SetViewportRect(Rect(0, 0, 0.5f, 1)); }},
        {"camera moved",
         [&] {
             m_Camera->GetTransform().SetPosition({1, 0, -10});
         }},
        {"screen size", [&] { Screen::SetSize(48, 64); }},
    };
    RenderFrame();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        RenderFrame(); // the frame after a change may see what the change's frame set in motion
        const uint64_t version = Screen::FrameVersion();
        const Renderer::Stats before = m_Renderer.GetStats();
        RenderFrame();
        EXPECT_EQ(m_Renderer.GetStats().FramesSkippedUnbuilt, before.FramesSkippedUnbuilt + 1)
            << "a quiet frame is skipped before its passes are built";
        EXPECT_EQ(m_Renderer.GetStats().FramesBuilt, before.FramesBuilt);
        c.Change();
        RenderFrame();
        EXPECT_EQ(Screen::FrameVersion(), version + 1) << "the change was drawn";
    }
}

TEST_F(RenderScene, TileThreadsDrawWhatOneThreadDraws)
{
    Screen::SetSize(200, 300);
    m_Camera->SetOrthographicSize(150);
    for (int i = 0; i < 40; ++i)
    {
        auto& s =
            AddSprite(Quadrants(30 + i, 20 + 2 * i), {(i * 37) % 160 - 80, (i * 53) % 260 - 130, 0}, i % 5);
        s.GetTransform().SetRotation(RotationZ(static_cast<float>(i * 23)));
        s.GetTransform().SetLocalScale(glm::vec3(0.3f + 0.05f * (i % 9)));
        s.SetFlipX(i % 3 == 0);
    }
    m_Renderer.SetSkipUnchangedFrames(false);
    const Surface single = RenderFrame().Clone();
    m_Renderer.SetTileThreads(5);
    const Surface& banded = RenderFrame();
    int different = 0, worst = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 200; ++x)
            if (single.Row(y)[x] != banded.Row(y)[x])
            {
                ++different;
                for (int shift = 0; shift < 32; shift += 8)
                    worst = std::max(worst, std::abs(static_cast<int>((single.Row(y)[x] >> shift) & 0xFF) -
                                                     static_cast<int>((banded.Row(y)[x] >> shift) & 0xFF)));
            }
    EXPECT_EQ(different, 0) << "worst channel difference " << worst;
}

TEST_F(RenderScene, ShrunkFineDetailDoesNotAlias)
{
    // One-pixel black and white stripes shrunk to 0.47: a good filter gives an even grey; plain
    // bilinear sampling picks stripes and leaves bands of black and white. The copy it is drawn from
    // is finer than 0.47 (sharper art over all), so a little ripple of the stripes is left.
    auto texture = std::make_shared<Texture2D>(128, 128, TextureFormat::RGB24);
    std::vector<uint8_t> raw(128 * 128 * 3);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            for (int c = 0; c < 3; ++c)
                raw[(static_cast<size_t>(y) * 128 + x) * 3 + c] = (x % 2) ? 255 : 0;
    texture->LoadRawTextureData(raw);
    texture->Apply();
    auto& sprite = AddSprite(texture, {0, 0, 0});
    sprite.GetTransform().SetLocalScale(glm::vec3(0.47f));
    const Surface& frame = RenderFrame();
    int lo = 255, hi = 0;
    for (int y = 24; y < 40; ++y)
        for (int x = 24; x < 40; ++x)
        {
            lo = std::min(lo, PixelAt(frame, x, y).G);
            hi = std::max(hi, PixelAt(frame, x, y).G);
        }
    EXPECT_GT(lo, 80);
    EXPECT_LT(hi, 175);
}

TEST(Blit, ScalesBilinearlyAndReplacesAlpha)
{
    auto source = std::make_shared<Texture2D>(4, 2, TextureFormat::RGBA32);
    // Bottom row: 0 and 200 alternating in red; top row: opaque blue.
    source->LoadRawTextureData(std::vector<uint8_t>{0,   0,   0, 255, 200, 0,   0, 255, 0,   0,  0,
                                                    255, 200, 0, 0,   255, 0,   0, 255, 255, 0,  0,
                                                    255, 255, 0, 0,   255, 255, 0, 0,   255, 255});
    source->Apply();
    RenderTexture destination(2, 1);
    destination.TargetPixels().Fill(9, 9, 9, 9);
    Graphics::Blit(*source, destination);
    // Each destination pixel averages a 2 x 2 block exactly: red 50, blue 128.
    const Rgba p = PixelAt(destination.Pixels(), 0, 0);
    EXPECT_TRUE(Near(p, {50, 0, 128, 255}, 1));
}

TEST(RenderTexturePool, ReusesReleasedTexturesOfTheSameKindAndFreesIdleOnes)
{
    RenderTexture::ResetPool();
    auto a = RenderTexture::GetTemporary(32, 16);
    auto b = RenderTexture::GetTemporary(32, 16);
    EXPECT_NE(a, b);
    RenderTexture::ReleaseTemporary(a);
    EXPECT_EQ(RenderTexture::GetTemporary(32, 16), a);
    EXPECT_NE(RenderTexture::GetTemporary(16, 32), a); // another size: a new one
    RenderTexture::ReleaseTemporary(a);
    RenderTexture::ReleaseTemporary(b);
    EXPECT_EQ(RenderTexture::TemporaryPoolStats().Idle, 2u);
    for (int i = 0; i < 5; ++i)
        RenderTexture::EndFrame(3);
    EXPECT_EQ(RenderTexture::TemporaryPoolStats().Idle, 0u);
    EXPECT_EQ(RenderTexture::TemporaryPoolStats().InUse, 1u);
    RenderTexture::ResetPool();
}

TEST_F(RenderScene, PreScaledCopiesStayWithinTheMemoryBudget)
{
    // Four sprites at four scales need four copies; a budget for about two keeps the cache at or
    // under it once the frame is over (copies in use during the frame are not torn away).
    ScaledSpriteCache& cache = ScaledSpriteCache::Instance();
    auto texture = Quadrants(64, 64);
    std::vector<SpriteDrawer*> sprites;
    for (float scale : {0.5f, 0.35f, 0.25f, 0.18f})
    {
        sprites.push_back(&AddSprite(texture, {0, 0, 0}));
        sprites.back()->GetTransform().SetLocalScale(glm::vec3(scale));
    }
    RenderFrame();
    const size_t all = cache.Bytes();
    EXPECT_EQ(cache.Count(), 4u);
    cache.SetBudget(all / 2);
    for (SpriteDrawer* sprite : sprites)
        sprite->GetSceneObject().SetActive(sprite == sprites[3]);
    RenderFrame();
    EXPECT_LE(cache.Bytes(), all / 2);
    EXPECT_GE(cache.Count(), 1u);
    // Destroying the texture drops its copies at once.
    for (SpriteDrawer* sprite : sprites)
        sprite->SetSprite(nullptr);
    texture.reset();
    EXPECT_EQ(cache.Count(), 0u);
    cache.SetBudget(size_t(256) << 20);
}

TEST(Sprite, RectanglesOutsideTheTextureAreClippedNotFatal)
{
    auto texture = std::make_shared<Texture2D>(32, 16);
    auto sprite = Sprite::Create(texture, Rect(20, -4, 40, 10), {0.5f, 0.5f}, -1.0f);
    EXPECT_EQ(sprite->PixelRect(), Rect(20, 0, 12, 6));
    EXPECT_EQ(sprite->PixelsPerUnit(), 100.0f);
    EXPECT_FALSE(Texture2D::CanCreate(70000, 4, 4));
    EXPECT_FALSE(Texture2D::CanCreate(4, 4, 5));
    EXPECT_TRUE(Texture2D::CanCreate(256, 512, 10));
}

TEST_F(RenderScene, MissingCopiesDrawFromTheNearestMadeUntilTheyArriveThenMatchAColdRender)
{
    // Striped art (what shows a different copy) in plain, tinted and atlas-region sprites; all three
    // shrink by more than one step between two frames, as in a pinch. Copies are made on the tile
    // workers, so there must be some.
    m_Renderer.SetTileThreads(2);
    auto texture = std::make_shared<Texture2D>(96, 96, TextureFormat::RGB24);
    std::vector<uint8_t> raw(96 * 96 * 3);
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i] = static_cast<uint8_t>(((i / 3) % 96 % 3 == 0 ? 250 : 20) + (i % 3) * 2);
    texture->LoadRawTextureData(raw);
    texture->Apply();
    std::vector<SpriteDrawer*> sprites;
    sprites.push_back(&AddSprite(texture, {-18, 12, 0}));
    sprites.push_back(&AddSprite(texture, {18, 12, 0}));
    sprites.back()->SetColor({0.9f, 0.5f, 1.0f, 1.0f});
    sprites.back()->GetMaterial().SetVector(Material::ColorOffsetId(), {0.1f, 0, -0.2f, 0});
    sprites.push_back(&AddSprite(texture, {0, -14, 0}));
    sprites.back()->SetSprite(Sprite::Create(texture, Rect(8, 8, 64, 48), {0.5f, 0.5f}, 1.0f));
    for (SpriteDrawer* sprite : sprites)
        sprite->GetTransform().SetLocalScale(glm::vec3(0.4f));
    ScaledSpriteCache& cache = ScaledSpriteCache::Instance();
    RenderFrame();
    cache.FinishBackgroundWork();
    RenderFrame();

    for (SpriteDrawer* sprite : sprites)
        sprite->GetTransform().SetLocalScale(glm::vec3(0.22f));
    const auto before = cache.GetStats();
    const Surface during = RenderFrame().Clone();
    EXPECT_EQ(cache.GetStats().StandIns - before.StandIns, 3u);
    EXPECT_EQ(cache.GetStats().Misses, before.Misses) << "nothing was resampled on the frame thread";
    EXPECT_EQ(cache.PendingCount(), 3u);
    // No holes: every sprite's centre is drawn (from the nearby copy) this frame.
    for (auto [x, y] : {std::pair{14, 20}, {50, 20}, {32, 46}})
        EXPECT_FALSE(Near(PixelAt(during, x, y), Background, 8)) << x << "," << y;

    cache.FinishBackgroundWork();
    EXPECT_EQ(cache.PendingCount(), 0u);
    const Surface settled = RenderFrame().Clone();
    EXPECT_GT(cache.GetStats().MadeInBackground, before.MadeInBackground);

    // A cold cache: sprites with no copy at all wait for theirs, made on the workers side by side,
    // so the first frame is already the settled one.
    cache.Clear();
    FrameChanges::Mark(); // the scene is as it was: only a mark makes the renderer draw it again
    const auto beforeCold = cache.GetStats();
    const Surface& cold = RenderFrame();
    EXPECT_EQ(cache.PendingCount(), 0u);
    EXPECT_GE(cache.GetStats().MadeInBackground - beforeCold.MadeInBackground, 3u);
    int different = 0;
    for (int y = 0; y < 64; ++y)
        different += static_cast<int>(std::memcmp(settled.Row(y), cold.Row(y), 64 * 4) != 0);
    EXPECT_EQ(different, 0) << "rows that differ from the cold render";
}
