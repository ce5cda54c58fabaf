// The demo screen end to end: built by its scene builder, driven by a script through the real
// frame loop and drawn by the renderer. The frames it captures are written for people to look at.

#include "UITestScene.h"
#include "platform/demo/UIDemoScene.h"
#include "platform/render/PngCodec.h"
#include "platform/render/Renderer.h"
#include "platform/ui/InputScript.h"
#include "platform/ui/ScreenKeyboard.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace platform;

namespace
{
std::filesystem::path OutDir()
{
    const char* out = std::getenv("PAPERDOLL_TEST_OUT");
    std::filesystem::path dir = out ? out : std::filesystem::temp_directory_path() / "paperdoll-test-out";
    dir /= "ui";
    std::filesystem::create_directories(dir);
    return dir;
}

void Write(const std::string& name)
{
    const std::vector<uint8_t> png = png::EncodeSurface(Screen::Frame(), false);
    std::ofstream(OutDir() / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

template <class T> T* Find(const std::string& name)
{
    for (size_t s = 0; s < SceneManager::LoadedSceneCount(); ++s)
    {
        Scene& scene = SceneManager::GetLoadedScene(s);
        for (size_t i = 0; i < scene.RootCount(); ++i)
            for (T* found : scene.GetRoot(i).GetComponentsInChildren<T>(true))
                if (found->Name() == name)
                    return found;
    }
    return nullptr;
}

class Demo : public ui_test::UITestScene
{
protected:
    Demo() : UITestScene(540, 960), m_Renderer(Settings())
    {
        RegisterUIDemoScene();
        SceneManager::LoadScene("UIDemo");
    }
    static Renderer::Settings Settings()
    {
        Renderer::Settings settings;
        settings.TileThreads = 0;
        return settings;
    }
    Renderer m_Renderer;
};

TEST_F(Demo, AScriptTapsDragsScrollsAndTypesThroughTheDemo)
{
    std::string error;
    // Positions are pixels of the 540 x 960 frame (the canvas is 1080 x 1920 units at scale 0.5).
    auto script = InputScript::Parse("2 capture\n"
                                     "5 tap 100 254\n"                  // Tap me
                                     "8 drag mouse 360 328 480 328 6\n" // the slider handle to the right
                                     "20 drag 0 270 800 270 560 8\n"    // the list, up
                                     "40 wheel 270 700 -3\n"            // and further with the wheel
                                     "45 tap 270 254\n"                 // open the panel
                                     "70 capture\n"
                                     "71 tap 440 254\n" // edit the name
                                     "+2 text Bob\n"
                                     "+1 compose ね\n"
                                     "+1 capture\n"
                                     "+1 text ね\n"
                                     "+1 key enter\n"
                                     "+3 capture\n",
                                     error, "demo");
    ASSERT_TRUE(script) << error;
    script->Attach();
    const std::vector<uint64_t> captures = script->CaptureFrames();
    for (uint64_t frame = 1; frame <= script->LastFrame(); ++frame)
    {
        Frame();
        if (std::find(captures.begin(), captures.end(), frame) != captures.end())
            Write("demo-frame-" + std::to_string(frame) + ".png");
        if (frame == 2)
        {
            EXPECT_EQ(Find<Text>("Status")->GetText(), "Tap, drag, scroll or type");
        }
        if (frame == 6)
        {
            EXPECT_EQ(Find<Text>("Status")->GetText(), "Tapped 1 time");
        }
        if (frame == 74)
        {
            EXPECT_NE(ScreenKeyboard::Current(), nullptr);
        }
    }
    EXPECT_GT(Find<Slider>("Slider")->Value(), 0.8f);
    EXPECT_EQ(Find<Text>("VolumeLabel")->GetText().rfind("Volume ", 0), 0u);
    // Dragged up by 240 pixels (480 units), flung on by its speed and three wheel steps further.
    EXPECT_GT(Find<RectTransform>("Content")->AnchoredPosition().y, 600.0f);
    EXPECT_EQ(Find<Text>("Name")->GetText(), "Name: AliceBobね");
    EXPECT_EQ(ScreenKeyboard::Current(), nullptr);
}
} // namespace
