#include "ui/SoundSubsystem.h"

#include "core/PreloadedData.h"
#include "data/UserData.h"
#include "data/UserDataManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace
{
// Sound is on only when user data exists and its switch is on; the sound subsystem never creates
// the user data itself (that would read USERDATA before the title screen asks for it).
bool SoundEnabled()
{
    return UserDataManager::IsLoadedNow() && UserDataManager::Current().GetUserData().EnableSound;
}
} // namespace

platform::ServiceRegistration SoundSubsystem::InstallOnFirstSceneLoad()
{
    return platform::SceneManager::AddFirstSceneLoadedHook(
        []
        {
            // One subsystem per run, however many start-up paths installed the hook.
            if (Current())
                return;
            auto& object = platform::SceneObject::Create("SoundSubsystem");
            object.KeepAcrossSceneLoads();
            object.AddComponent<SoundSubsystem>();
        });
}

void SoundSubsystem::OnCreate()
{
    PersistentBehaviour::OnCreate();
    auto& object = GetSceneObject();
    m_SFX = &object.AddComponent<platform::AudioSource>();
    auto& bgm = object.AddComponent<platform::AudioSource>();
    bgm.SetLoop(true);
    m_BGM = &bgm;
    object.AddComponent<platform::AudioListener>();
}

void SoundSubsystem::SetEnable(bool enable)
{
    if (m_SFX)
        m_SFX->SetMute(!enable);
    if (m_BGM)
        m_BGM->SetMute(!(enable && m_BGMSet));
}

void SoundSubsystem::PlaySFX(PredefinedSound sound)
{
    PreloadedData* preloaded = PreloadedData::Current();
    if (!preloaded)
        return;
    switch (sound)
    {
    case PredefinedSound::Accept:
        PlaySFX(preloaded->AcceptSound);
        break;
    case PredefinedSound::Cancel:
        PlaySFX(preloaded->CancelSound);
        break;
    case PredefinedSound::None:
        break;
    }
}

void SoundSubsystem::PlaySFX(const std::shared_ptr<platform::AudioClip>& clip)
{
    if (!clip || !m_SFX || !SoundEnabled())
        return;
    m_SFX->SetClip(clip);
    m_SFX->Play();
}

void SoundSubsystem::PlayBGM(const std::shared_ptr<platform::AudioClip>& clip, float volume)
{
    if (!clip || !m_BGM)
        return;
    m_BGMSet = true;
    m_BGM->SetClip(clip);
    m_BGM->SetVolume(volume);
    m_BGM->SetMute(!SoundEnabled());
    m_BGM->Play();
}
