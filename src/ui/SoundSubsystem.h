#pragma once
// The app's two sound channels: click sounds (one at a time) and the looping background music. It
// obeys the user's sound switch (UserData::EnableSound). Switching sound off mutes both channels at
// once; the music keeps playing muted, so switching back on makes it audible without a restart.
// Missing clips, a missing PreloadedData and missing user data are tolerated: nothing plays.

#include "core/PersistentBehaviour.h"
#include "platform/device/ServiceRegistry.h"
#include "ui/PredefinedSound.h"

#include <memory>

namespace platform
{
class AudioClip;
class AudioSource;
} // namespace platform

class SoundSubsystem : public PersistentBehaviour<SoundSubsystem>
{
public:
    // Registers the start-up hook that makes the subsystem once the first scene has loaded: a scene
    // object "SoundSubsystem" kept across scene loads, unless one exists. Call at start-up, before the first
    // load.
    [[nodiscard]] static platform::ServiceRegistration InstallOnFirstSceneLoad();

    void SetEnable(bool enable);
    void PlaySFX(PredefinedSound sound);
    void PlaySFX(const std::shared_ptr<platform::AudioClip>& clip);
    void PlayBGM(const std::shared_ptr<platform::AudioClip>& clip, float volume);

    bool IsBGMSet() const { return m_BGMSet; }
    platform::AudioSource* SFXChannel() const { return m_SFX.Get(); }
    platform::AudioSource* BGMChannel() const { return m_BGM.Get(); }

protected:
    void OnCreate() override;

private:
    platform::Ref<platform::AudioSource> m_SFX;
    platform::Ref<platform::AudioSource> m_BGM;
    bool m_BGMSet = false;
};
