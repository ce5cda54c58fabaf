/*
 * Checks the component that plays background music and click sounds: how muting follows the user's
 * setting, what happens when clips are absent, and how the component is installed and survives
 * scene loads. The fixture supplies generated silent clips through PreloadedData and a temporary
 * data directory for the user data. Two switches matter here: the stored EnableSound flag, which
 * the tests write directly, and SetEnable, which acts on the channels that already exist.
 */
#include "ui/SoundSubsystem.h"

#include "core/PreloadedData.h"
#include "data/UserDataManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/device/Paths.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "support/ScopedServices.h"
#include "ui/PlaySoundOnClick.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace platform;

namespace
{
// A short silent WAV: enough for the mixer (or the silent fallback) to treat it as a clip.
std::shared_ptr<AudioClip> SilentClip()
{
    // 800 samples at 8000 Hz last a tenth of a second; at two bytes per sample that makes 1600
    // data bytes.
    const uint32_t samples = 800, rate = 8000, dataBytes = samples * 2;
    std::vector<uint8_t> wav;
    // WAV fields are little-endian: 1600, or 0x640, is written as the bytes 40 06 00 00.
    auto put32 = [&](uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            wav.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&](uint16_t v)
    {
        wav.push_back(static_cast<uint8_t>(v));
        wav.push_back(static_cast<uint8_t>(v >> 8));
    };
    // Copies exactly four characters and leaves out the terminating null, so a tag must have at
    // least four, as "fmt " does with its space.
    auto tag = [&](const char* t) { wav.insert(wav.end(), t, t + 4); };
    tag("RIFF");
    // The RIFF size leaves out the first eight bytes of the file: 36 remaining header bytes plus
    // 1600 of data give 1636.
    put32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    // The format fields in order: PCM, one channel, the sample rate, 16000 bytes per second, two
    // bytes per sample frame and 16 bits per sample.
    put16(1);
    put16(1);
    put32(rate);
    put32(rate * 2);
    put16(2);
    put16(16);
    tag("data");
    put32(dataBytes);
    // Zero is silence in signed 16-bit samples.
    wav.resize(wav.size() + dataBytes, 0);
    return AudioClip::FromFile(std::move(wav), "silence");
}

class Sound : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Dir = std::filesystem::temp_directory_path() / ("paperdoll-sound-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_Dir);
        m_Services.UseDataDirectory(m_Dir);
        m_Preloaded.AcceptSound = SilentClip();
        m_Preloaded.CancelSound = SilentClip();
        m_Preloaded.BGM = SilentClip();
        // Called once the three clips are in place, and before the subsystem under test is
        // created.
        m_Preloaded.OnLoaded();
        m_Sound = &SceneObject::Create("SoundSubsystem").AddComponent<SoundSubsystem>();
    }
    void TearDown() override
    {
        // The click sound test has already called OnUnloaded when this runs, so a second call must
        // do no harm.
        m_Preloaded.OnUnloaded();
        std::filesystem::remove_all(m_Dir);
    }
    UserData& Data() { return UserDataManager::Current().GetUserData(); }

    std::filesystem::path m_Dir;
    // Members are destroyed in reverse order, so the engine goes first, while the preloaded data
    // and the services still exist.
    test::ScopedServices m_Services;
    PreloadedData m_Preloaded;
    Engine m_Engine;
    SoundSubsystem* m_Sound = nullptr;
};

TEST_F(Sound, MusicStartedWithSoundOffBecomesAudibleWithoutARestart)
{
    Data().EnableSound = false;
    m_Sound->PlayBGM(m_Preloaded.BGM, 0.5f);
    ASSERT_TRUE(m_Sound->BGMChannel()->IsPlaying());
    // The music runs while muted, which is why switching the sound on later only has to unmute it.
    EXPECT_TRUE(m_Sound->BGMChannel()->Mute());
    EXPECT_TRUE(m_Sound->BGMChannel()->Loop());
    EXPECT_FLOAT_EQ(m_Sound->BGMChannel()->Volume(), 0.5f);

    Data().EnableSound = true;
    m_Sound->SetEnable(true);
    EXPECT_FALSE(m_Sound->BGMChannel()->Mute());
    EXPECT_TRUE(m_Sound->BGMChannel()->IsPlaying());
}

TEST_F(Sound, SwitchingOnBeforeAnyMusicKeepsTheMusicChannelMuted)
{
    m_Sound->SetEnable(false);
    m_Sound->SetEnable(true);
    EXPECT_FALSE(m_Sound->SFXChannel()->Mute());
    // With no music set, switching on unmutes the effects channel alone.
    EXPECT_TRUE(m_Sound->BGMChannel()->Mute());
}

TEST_F(Sound, ClickSoundsFollowTheSwitchAndTolerateMissingPieces)
{
    struct Case
    {
        const char* Name;
        bool Enabled;
        PredefinedSound Sound;
        bool Plays;
    } cases[] = {
        {"accept, on", true, PredefinedSound::Accept, true},
        {"cancel, on", true, PredefinedSound::Cancel, true},
        {"none, on", true, PredefinedSound::None, false},
        {"accept, off", false, PredefinedSound::Accept, false},
    };
    for (const auto& c : cases)
    {
        // Stops the clip of the previous case, which could otherwise still be playing and make
        // IsPlaying true for the wrong reason.
        m_Sound->SFXChannel()->Stop();
        // Only the stored flag changes and SetEnable is not called, so PlaySFX has to respect the
        // flag by itself.
        Data().EnableSound = c.Enabled;
        m_Sound->PlaySFX(c.Sound);
        EXPECT_EQ(m_Sound->SFXChannel()->IsPlaying(), c.Plays) << c.Name;
    }

    m_Sound->SFXChannel()->Stop();
    Data().EnableSound = true;
    // With the preloaded data withdrawn, Accept has no clip to find; this call and the two null
    // clips below must all pass quietly.
    m_Preloaded.OnUnloaded();
    m_Sound->PlaySFX(PredefinedSound::Accept);
    m_Sound->PlaySFX(nullptr);
    m_Sound->PlayBGM(nullptr, 1.0f);
    EXPECT_FALSE(m_Sound->SFXChannel()->IsPlaying());
    EXPECT_FALSE(m_Sound->IsBGMSet());
}

TEST(SoundStartUp, TheSubsystemAppearsAfterTheFirstSceneAndSurvivesLoads)
{
    // Declared before the engine, so the registration is still held when the engine is destroyed.
    const platform::ServiceRegistration install = SoundSubsystem::InstallOnFirstSceneLoad();
    SceneManager::Register("SoundA", [](Scene&) {});
    Engine engine;
    EXPECT_EQ(SoundSubsystem::Current(), nullptr);
    SceneManager::LoadScene("SoundA");
    ASSERT_NE(SoundSubsystem::Current(), nullptr);
    auto* first = SoundSubsystem::Current();
    SceneManager::LoadScene("SoundA");
    // The same pointer after a second load means that the component was neither destroyed nor
    // created twice.
    EXPECT_EQ(SoundSubsystem::Current(), first);
    EXPECT_EQ(first->GetSceneObject().Name(), "SoundSubsystem");
}
} // namespace

TEST_F(Sound, ButtonsPlayTheirClickSoundUnlessNone)
{
    Data().EnableSound = true;
    for (PredefinedSound sound : {PredefinedSound::None, PredefinedSound::Cancel})
    {
        m_Sound->SFXChannel()->Stop();
        SceneObject& object = SceneObject::Create("Button");
        auto& button = object.AddComponent<platform::Button>();
        object.AddComponent<PlaySoundOnClick>().Sound = sound;
        // Raises the event directly, so the test needs no event router, canvas or frame.
        button.Tapped.Raise();
        EXPECT_EQ(m_Sound->SFXChannel()->IsPlaying(), sound != PredefinedSound::None);
    }
}
