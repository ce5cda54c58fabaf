/*
 * Checks the character and photo save slot providers against user data and thumbnail files on
 * disk: the paths and capture sizes they report, what a save changes, and how a save is turned
 * down when the user data are damaged or the write fails. A plain SaveSlot is judged on its
 * immediate result. SaveAndCapture also starts a thumbnail whose callback comes in a later frame,
 * so the tests that use it step frames before they look at the files.
 */
#include "slots/SaveSlotProvider.h"

#include "SlotsFixture.h"
#include "app/AppSubsystem.h"
#include "data/UserDataManager.h"
#include "platform/device/Paths.h"
#include "platform/render/Renderer.h"
#include "platform/scene/MainThreadQueue.h"
#include "slots/SaveSlotThumbnail.h"
#include "slots/ThumbnailFile.h"
#include "support/FramePump.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace slots_test;
using SaveResult = SaveSlotProviderBase::SaveResult;

TEST_F(SlotsTest, ProvidersNameTheirSlotsAndThumbnails)
{
    EXPECT_EQ(InstanceList<CharacterSaveSlotProvider>::FirstOrNull(), m_Characters);
    EXPECT_EQ(InstanceList<PhotoSaveSlotProvider>::FirstOrNull(), m_Photos);
    EXPECT_EQ(m_Characters->MaxSlotCount(), 100);
    // The first number tells the providers apart, 0 for characters and 1 for photos, and the
    // second is the zero-based slot, so both can keep their files in one folder without a clash.
    EXPECT_EQ(m_Characters->GetThumbnailPath(0), m_Dir.string() + "/THUMB_0_0");
    EXPECT_EQ(m_Photos->GetThumbnailPath(12), m_Dir.string() + "/THUMB_1_12");
    const ThumbnailCaptureDesc character = m_Characters->GetThumbnailCaptureDesc();
    EXPECT_EQ(character.Width, 256);
    EXPECT_EQ(character.Height, 512);
    EXPECT_EQ(m_Photos->GetThumbnailCaptureDesc().Height, 256);
    EXPECT_FLOAT_EQ(character.Scale, 1.0f);
}

TEST_F(SlotsTest, APhotoThumbnailShowsTheWholePhotoAShareWouldShow)
{
    // The world square of a share: a whole multiple of the share size, rendered at the scale.
    for (const float renderScale : {2.0f, 1.0f, 1.5f, 3.0f})
    {
        m_Stage.Data.RenderScale = renderScale;
        // At a render scale of 1.5 the floor is 1, so the square is 640 / 1.5, about 426.7 world
        // units; the whole scales 1, 2 and 3 all come out at 640.
        const float shared = std::floor(renderScale) * 640.0f / renderScale;
        const ThumbnailCaptureDesc photo = m_Photos->GetThumbnailCaptureDesc();
        EXPECT_FLOAT_EQ(static_cast<float>(photo.Width) / photo.Scale, shared) << renderScale;
        EXPECT_FLOAT_EQ(static_cast<float>(photo.Height) / photo.Scale, shared) << renderScale;
    }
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
    m_App->Stage().ClearCharacters();
    m_Photos->LoadSlot(1); // an empty slot empties the photo
    EXPECT_TRUE(m_App->Stage().Characters().empty());
    EXPECT_EQ(m_App->Histories().PhotoDataBuffer().Size(), 1);
}

TEST_F(SlotsTest, ASaveWhileTheUserDataAreDamagedWritesNothing)
{
    const std::vector<uint8_t> damaged = {3, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F};
    std::ofstream(UserData::UserDataPath(), std::ios::binary)
        .write(reinterpret_cast<const char*>(damaged.data()), static_cast<std::streamsize>(damaged.size()));
    m_Services.RestartUserData();
    ASSERT_TRUE(UserData::Current().HasError());
    // Setup runs after the failed load, and the error has to outlive it for the saves below to be
    // refused.
    UserData::Current().Setup(100, 100);

    int written = 0;
    EXPECT_EQ(SaveSlotThumbnail::SaveAndCapture(*m_Characters, 2, [&](int32_t, bool) { ++written; }),
              SaveResult::RefusedDamagedUserData);
    EXPECT_EQ(m_Photos->SaveSlot(2), SaveResult::RefusedDamagedUserData);
    // A capture or write started by mistake would show up some frames later, so the checks below
    // mean little without this wait.
    for (int i = 0; i < 20; ++i)
        Frame(), usleep(1000);
    EXPECT_EQ(Slurp(UserData::UserDataPath()), damaged) << "the damaged file is kept for the user";
    EXPECT_TRUE(m_Characters->IsSlotEmpty(2));
    EXPECT_EQ(written, 0);
    EXPECT_FALSE(fs::exists(m_Characters->GetThumbnailPath(2)));
    EXPECT_EQ(UserData::Current().ReviewCondition, 0);
}

// A save that would write a file larger than the next start reads fails like a full disk: the slot
// window then says the save failed, and the file on disk stays loadable.
TEST_F(SlotsTest, ASaveTooLargeForTheReaderFailsAndKeepsTheFile)
{
    ASSERT_EQ(m_Characters->SaveSlot(0), SaveResult::Saved);
    const std::vector<uint8_t> before = Slurp(UserData::UserDataPath());
    PhotoData photo;
    photo.IsValid = true;
    photo.Characters = {CharacterData::CreateEmpty()};
    photo.TextAttachments = std::vector<TextAttachmentData>{{0, std::string(1 << 20, 'x')}};
    // Each photo carries 1 MiB of text, so 66 of them pass 66 MiB. They are put into the user data
    // directly, which leaves the SaveSlot below to report the failure.
    for (int32_t i = 0; i < 66; ++i)
        UserData::Current().SetPhoto(i, photo);
    EXPECT_EQ(m_Characters->SaveSlot(1), SaveResult::WriteFailed);
    EXPECT_EQ(Slurp(UserData::UserDataPath()), before);
}

TEST_F(SlotsTest, TwoSavesBeforeTheFirstCaptureReturnsEachWriteTheirOwnThumbnail)
{
    std::vector<std::pair<int32_t, bool>> written;
    auto record = [&](int32_t slot, bool ok) { written.emplace_back(slot, ok); };
    ASSERT_EQ(SaveSlotThumbnail::SaveAndCapture(*m_Characters, 3, record), SaveResult::Saved);
    // One frame lets the first capture get under way without waiting for its callback; a second
    // request that replaced the first would lose slot 3.
    Frame();
    ASSERT_EQ(SaveSlotThumbnail::SaveAndCapture(*m_Characters, 7, record), SaveResult::Saved);
    // The files are flushed on the writer thread; their completions come back in later frames.
    test::FrameUntil([this] { Frame(); }, [&] { return written.size() >= 2; });
    // The order is checked too: the callbacks come in the order of the saves, each with the slot
    // it was asked for.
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
