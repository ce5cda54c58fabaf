// The default character from the built content, through the asset service, the application
// component and the renderer: the figure a new user starts with, in two colour sets, mirrored and
// rotated. The PNGs land in $PAPERDOLL_TEST_OUT/character/ for a person to look at; the checks
// below hold for any art drawn on the shared canvas.

#include "app/AppSubsystem.h"
#include "app/ServiceContent.h"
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
#include "support/BuiltContent.h"
#include "support/FramePump.h"
#include "support/ScopedServices.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace fs = std::filesystem;

namespace
{
// Both sides are even, so the centre line falls between columns 159 and 160 and the mirror image
// of column x is Width - 1 - x.
constexpr int Width = 320, Height = 560;

struct Pixel
{
    int R, G, B;
};

// Rows are found through the stride, because a row may take more bytes than its pixels need.
// Nothing checks the range, so x and y must lie inside the surface.
Pixel At(const platform::Surface& s, int x, int y)
{
    const uint8_t* p = s.Data() + static_cast<size_t>(y) * s.Stride() + static_cast<size_t>(x) * 4;
    return {p[2], p[1], p[0]}; // cairo ARGB32, little-endian; opaque background, so no unpremultiply
}

class DefaultCharacterRenderTest : public ::testing::Test
{
protected:
    fs::path m_Dir = fs::temp_directory_path() / ("paperdoll-render-test-" + std::to_string(::getpid()));
    // First: outlives the engine and what it tears down.
    test::ScopedServices m_Services{
        test::ScopedServices::Settings{.ScreenWidth = Width, .ScreenHeight = Height}};
    std::unique_ptr<platform::Engine> m_Engine = std::make_unique<platform::Engine>();
    std::unique_ptr<platform::Renderer> m_Renderer;
    std::unique_ptr<platform::AssetService> m_Service;
    std::unique_ptr<ServiceContent> m_Content;
    platform::ServiceRegistration m_ContentRegistration;
    AppSubsystem* m_App = nullptr;

    void SetUp() override
    {
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
        m_Services.UseDataDirectory(m_Dir / "data");
        fs::create_directories(m_Dir / "data");

        platform::Renderer::Settings settings;
        settings.TileThreads = 0;
        m_Renderer = std::make_unique<platform::Renderer>(settings);
        platform::ScaledSpriteCache::Instance().Clear();

        std::string error;
        m_Service = test::OpenBuiltContent(m_Dir / "cache", error);
        ASSERT_NE(m_Service, nullptr) << error;

        m_Content = std::make_unique<ServiceContent>(*m_Service);
        m_ContentRegistration = AppContent::SetCurrent(*m_Content);

        // One world unit per pixel, the character origin at the picture's centre.
        platform::SceneObject& cameraObject = platform::SceneObject::Create("Main Camera");
        cameraObject.GetTransform().SetPosition({0, 0, -10});
        auto& camera = cameraObject.AddComponent<platform::Camera>();
        camera.SetOrthographicSize(Height / 2.0f);
        camera.SetMainCamera(true);

        platform::SceneObject& frame = platform::SceneObject::Create("SelectionFrame");
        frame.AddComponent<platform::SpriteDrawer>();
        platform::SceneObject& object = platform::SceneObject::Create("App");
        object.SetActive(false);
        m_App = &object.AddComponent<AppSubsystem>();
        m_App->Stage().SelectionFrame = frame.GetComponent<platform::SpriteDrawer>();
        object.SetActive(true);
        ASSERT_NE(m_App->AppData(), nullptr);
        RunUntilLoaded();
    }

    void TearDown() override
    {
        // The registration goes before the content it refers to, and the content before the
        // service it was built on.
        m_ContentRegistration.Release();
        m_Engine.reset(); // objects first, they hold sprite requests
        m_Content.reset();
        m_Service.reset();
        m_Renderer.reset();
        platform::MainThreadQueue::Instance().Clear();
        fs::remove_all(m_Dir);
    }

    void RunUntilLoaded()
    {
        // Two frames at least: the first starts the load.
        m_Engine->Frame(1.0f / 60.0f);
        m_Engine->Frame(1.0f / 60.0f);
        test::FrameUntil([this] { m_Engine->Frame(1.0f / 60.0f); },
                         [this] { return !m_App->Stage().IsCharacterLoading(); });
        ASSERT_FALSE(m_App->Stage().IsCharacterLoading());
        m_Engine->Frame(1.0f / 60.0f); // the applied batch's sort pass, then a render
        // The first frames ask for the sprites' pixels, decoded in the background; the frame
        // after the last arrives draws them.
        test::FrameUntil([this] { m_Engine->Frame(1.0f / 60.0f); },
                         [] { return platform::TextureResidency::Instance().PendingCount() == 0; });
        ASSERT_EQ(platform::TextureResidency::Instance().PendingCount(), 0u);
    }

    // Returns the screen's own frame, not a copy, so a caller that needs the picture after the
    // next frame must take a Copy. The fallback folder lies outside m_Dir, so its pictures survive
    // TearDown.
    const platform::Surface& Shot(const std::string& name)
    {
        m_Engine->Frame(1.0f / 60.0f);
        const platform::Surface& frame = platform::Screen::Frame();
        const char* out = std::getenv("PAPERDOLL_TEST_OUT");
        fs::path dir = (out ? fs::path(out) : fs::temp_directory_path()) / "character";
        fs::create_directories(dir);
        std::vector<uint8_t> png = platform::png::EncodeSurface(frame, false);
        std::ofstream(dir / (name + ".png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        return frame;
    }

    // Pixels are stored row by row, so (x, y) is found at y * Width + x, which the mirror check
    // relies on.
    static std::vector<Pixel> Copy(const platform::Surface& s)
    {
        std::vector<Pixel> pixels;
        for (int y = 0; y < s.Height(); ++y)
            for (int x = 0; x < s.Width(); ++x)
                pixels.push_back(At(s, x, y));
        return pixels;
    }
};

TEST_F(DefaultCharacterRenderTest, TwoColourSetsMirroredAndRotated)
{
    ASSERT_EQ(m_App->Stage().Characters().size(), 1u);
    Character& c = *m_App->Stage().Characters()[0];
    ASSERT_GE(c.NumActiveLayers(), 2) << "the default outfit shows";

    const std::vector<Pixel> first = Copy(Shot("default-colours"));
    const Pixel background = first[0];
    int figure = 0;
    for (const Pixel& p : first)
        figure += (p.R != background.R || p.G != background.G || p.B != background.B) ? 1 : 0;
    EXPECT_GT(figure, Width * Height / 20) << "the figure covers a good part of the picture";

    // Darker hair and skin: no pixel gets lighter, many get darker.
    c.SetHairColor("Black");
    c.SetSkinColor("Tan");
    const std::vector<Pixel> second = Copy(Shot("second-colours"));
    int darker = 0, lighter = 0;
    for (size_t i = 0; i < first.size(); ++i)
    {
        const int before = first[i].R + first[i].G + first[i].B,
                  after = second[i].R + second[i].G + second[i].B;
        darker += after < before - 30 ? 1 : 0;
        lighter += after > before + 6 ? 1 : 0;
    }
    EXPECT_GT(darker, figure / 3);
    EXPECT_EQ(lighter, 0);

    // Mirrored about the character origin, which sits on the picture's centre line.
    c.SetFlip(true);
    const platform::Surface& mirrored = Shot("mirrored");
    int mismatched = 0;
    for (int y = 0; y < Height; y += 2)
        for (int x = 0; x < Width; x += 2)
        {
            const Pixel a = second[static_cast<size_t>(y) * Width + x], b = At(mirrored, Width - 1 - x, y);
            mismatched += (std::abs(a.R - b.R) + std::abs(a.G - b.G) + std::abs(a.B - b.B) > 24) ? 1 : 0;
        }
    EXPECT_LT(mismatched, Width * Height / 4 / 100) << "fewer than 1 % of the samples differ (edge rounding)";

    c.SetFlip(false);
    c.SetRotation(20.0f);
    const std::vector<Pixel> rotated = Copy(Shot("rotated"));
    int changed = 0;
    for (size_t i = 0; i < rotated.size(); ++i)
        changed += (rotated[i].R != second[i].R || rotated[i].G != second[i].G) ? 1 : 0;
    EXPECT_GT(changed, figure / 4);
}
} // namespace
