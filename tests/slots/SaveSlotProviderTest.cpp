#include "slots/SaveSlotProvider.h"

#include "app/AppContent.h"
#include "app/AppSubsystem.h"
#include "character/StageFixture.h"
#include "data/UserDataManager.h"
#include "platform/device/Paths.h"
#include "platform/render/Renderer.h"
#include "platform/scene/MainThreadQueue.h"
#include "slots/SaveSlotThumbnail.h"
#include "slots/ThumbnailFile.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace stage_test;
namespace fs = std::filesystem;
using SaveResult = SaveSlotProviderBase::SaveResult;

namespace
{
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
    SeamRegistration m_ContentRegistration = AppContent::SetCurrent(m_Content);
    fs::path m_Dir = fs::temp_directory_path() / ("paperdoll-slots-test-" + std::to_string(::getpid()));
    AppSubsystem* m_App = nullptr;
    CharacterSaveSlotProvider* m_Characters = nullptr;
    PhotoSaveSlotProvider* m_Photos = nullptr;

    SlotsTest()
    {
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
        platform::SetDataDirectory(m_Dir);
        if (UserDataManager::HasCurrent())
            UserDataManager::Current().Disable();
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
        if (UserDataManager::HasCurrent())
            UserDataManager::Current().Disable();
        fs::remove_all(m_Dir);
    }
    void Frame() { m_Engine.Frame(1.0f / 60.0f); }
    std::vector<uint8_t> Slurp(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};
} // namespace

TEST_F(SlotsTest, ProvidersNameTheirSlotsAndThumbnails)
{
    EXPECT_EQ(InstanceList<CharacterSaveSlotProvider>::FirstOrNull(), m_Characters);
    EXPECT_EQ(InstanceList<PhotoSaveSlotProvider>::FirstOrNull(), m_Photos);
    EXPECT_EQ(m_Characters->MaxSlotCount(), 100);
    EXPECT_EQ(m_Characters->GetThumbnailPath(0), m_Dir.string() + "/THUMB_0_0");
    EXPECT_EQ(m_Photos->GetThumbnailPath(12), m_Dir.string() + "/THUMB_1_12");
    const ThumbnailCaptureDesc character = m_Characters->GetThumbnailCaptureDesc();
    EXPECT_EQ(character.Width, 256);
    EXPECT_EQ(character.Height, 512);
    EXPECT_EQ(m_Photos->GetThumbnailCaptureDesc().Height, 256);
}

TEST_F(SlotsTest, SavingACharacterFillsTheSlotAndWritesTheUserDataAtOnce)
{
    EXPECT_TRUE(m_Characters->IsSlotEmpty(3));
    EXPECT_EQ(m_Characters->SaveSlot(3), SaveResult::Saved);
    EXPECT_FALSE(m_Characters->IsSlotEmpty(3));
    EXPECT_TRUE(fs::exists(UserData::UserDataPath()));
    EXPECT_EQ(UserData::Current().GetCharacter(3).Decorations.size(), 1u);
    EXPECT_EQ(UserData::Current().ReviewCondition, 1);

    EXPECT_EQ(m_Photos->SaveSlot(0), SaveResult::Saved);
    EXPECT_FALSE(m_Photos->IsSlotEmpty(0));
    m_App->ClearCharacters();
    m_Photos->LoadSlot(1); // an empty slot empties the photo
    EXPECT_TRUE(m_App->Characters().empty());
    EXPECT_EQ(m_App->PhotoDataBuffer().Size(), 1);
}

TEST_F(SlotsTest, ASaveWhileTheUserDataAreDamagedWritesNothing)
{
    const std::vector<uint8_t> damaged = {3, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F};
    std::ofstream(UserData::UserDataPath(), std::ios::binary)
        .write(reinterpret_cast<const char*>(damaged.data()), static_cast<std::streamsize>(damaged.size()));
    UserDataManager::Current().Disable();
    ASSERT_TRUE(UserData::Current().HasError());
    UserData::Current().Setup(100, 100);

    int written = 0;
    EXPECT_EQ(SaveSlotThumbnail::SaveAndCapture(*m_Characters, 2, [&](int32_t, bool) { ++written; }),
              SaveResult::RefusedDamagedUserData);
    EXPECT_EQ(m_Photos->SaveSlot(2), SaveResult::RefusedDamagedUserData);
    for (int i = 0; i < 20; ++i)
        Frame(), usleep(1000);
    EXPECT_EQ(Slurp(UserData::UserDataPath()), damaged) << "the damaged file is kept for the user";
    EXPECT_TRUE(m_Characters->IsSlotEmpty(2));
    EXPECT_EQ(written, 0);
    EXPECT_FALSE(fs::exists(m_Characters->GetThumbnailPath(2)));
    EXPECT_EQ(UserData::Current().ReviewCondition, 0);
}

TEST_F(SlotsTest, TwoSavesBeforeTheFirstCaptureReturnsEachWriteTheirOwnThumbnail)
{
    std::vector<std::pair<int32_t, bool>> written;
    auto record = [&](int32_t slot, bool ok) { written.emplace_back(slot, ok); };
    ASSERT_EQ(SaveSlotThumbnail::SaveAndCapture(*m_Characters, 3, record), SaveResult::Saved);
    Frame();
    ASSERT_EQ(SaveSlotThumbnail::SaveAndCapture(*m_Characters, 7, record), SaveResult::Saved);
    // The files are flushed on the writer thread; their completions come back in later frames.
    for (int i = 0; i < 2000 && written.size() < 2; ++i)
        Frame(), usleep(1000);
    EXPECT_EQ(written, (std::vector<std::pair<int32_t, bool>>{{3, true}, {7, true}}));
    for (int slot : {3, 7})
    {
        SCOPED_TRACE(slot);
        ThumbnailFile::Image image;
        ASSERT_EQ(ThumbnailFile::Read(m_Characters->GetThumbnailPath(slot), image),
                  ThumbnailFile::ReadStatus::Ok);
        EXPECT_EQ(image.Width, 256);
        EXPECT_EQ(image.Height, 512);
        EXPECT_EQ(image.Format, platform::TextureFormat::BC1);
    }
}
