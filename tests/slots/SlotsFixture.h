#pragma once
// The application component with a dressed default character, a renderer for captures, and both
// slot providers, in a data directory of the test's own.

#include "app/AppContent.h"
#include "app/AppSubsystem.h"
#include "character/StageFixture.h"
#include "data/UserDataManager.h"
#include "platform/device/Paths.h"
#include "platform/render/Renderer.h"
#include "platform/scene/MainThreadQueue.h"
#include "slots/SaveSlotProvider.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace slots_test
{
using namespace stage_test;
namespace fs = std::filesystem;

class FixtureContent final : public AppContent
{
public:
    explicit FixtureContent(FakeStage& stage) : m_Stage(stage) {}
    std::shared_ptr<const AppDataSet> LoadAppData(const std::string&) override
    {
        return std::shared_ptr<const AppDataSet>(std::shared_ptr<void>(), &m_Stage.Data);
    }
    std::unique_ptr<SpriteRequest> LoadSprite(const std::string& key) override
    {
        return m_Stage.LoadSprite(key);
    }

private:
    FakeStage& m_Stage;
};

// The application component with a dressed default character, a renderer for captures, and both
// providers on one object, in a data directory of the test's own.
class SlotsTest : public CatalogFixture
{
protected:
    platform::Renderer m_Renderer{platform::Renderer::Settings{1, size_t(16) << 20, true}};
    FixtureContent m_Content{m_Stage};
    platform::ServiceRegistration m_ContentRegistration = AppContent::SetCurrent(m_Content);
    fs::path m_Dir = fs::temp_directory_path() / ("paperdoll-slots-test-" + std::to_string(::getpid()));
    AppSubsystem* m_App = nullptr;
    CharacterSaveSlotProvider* m_Characters = nullptr;
    PhotoSaveSlotProvider* m_Photos = nullptr;

    // Thumbnail writes finish on their own thread and may still be putting a temporary file into
    // the folder while it goes: try again until it is gone.
    static void RemoveFolder(const fs::path& dir)
    {
        for (int attempt = 0; attempt < 200; ++attempt)
        {
            std::error_code error;
            fs::remove_all(dir, error);
            if (!error && !fs::exists(dir, error))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    SlotsTest()
    {
        RemoveFolder(m_Dir);
        fs::create_directories(m_Dir);
        m_Services.UseDataDirectory(m_Dir);
        m_Stage.AutoComplete = true;
        AddAsset("body", *Body, {{"body"}}, DecorationImageColor::Skin);
        AddAsset("shirt", *Top, {{"shirt"}}, DecorationImageColor::None);
        m_Stage.Data.DefaultCharacterAssets = {m_Dress.Items[0]};
        platform::SceneObject& bubble = platform::SceneObject::Create("BubbleTemplate");
        bubble.AddComponent<TextAttachment>();
        platform::SceneObject& object = platform::SceneObject::Create("App");
        object.SetActive(false);
        m_App = &object.AddComponent<AppSubsystem>();
        m_App->TextAttachmentTemplate = &bubble;
        object.SetActive(true);
        platform::SceneObject& slots = platform::SceneObject::Create("Slots");
        m_Characters = &slots.AddComponent<CharacterSaveSlotProvider>();
        m_Photos = &slots.AddComponent<PhotoSaveSlotProvider>();
        Frame();
    }
    ~SlotsTest() override
    {
        platform::SceneObject::Destroy(m_App->GetSceneObject());
        Frame();
        platform::MainThreadQueue::Instance().Clear();
        RemoveFolder(m_Dir);
    }
    void Frame() { m_Engine.Frame(1.0f / 60.0f); }
    std::vector<uint8_t> Slurp(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};
} // namespace slots_test
