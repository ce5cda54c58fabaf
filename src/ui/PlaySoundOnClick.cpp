/*
 * Plays the component's chosen sound through the current sound subsystem on each tap.
 */
#include "ui/PlaySoundOnClick.h"

#include "platform/ui/Button.h"
#include "ui/SoundSubsystem.h"

void PlaySoundOnClick::OnCreate()
{
    platform::Ref<PlaySoundOnClick> self(this);
    if (auto* button = GetComponent<platform::Button>())
        button->Tapped.Subscribe(
            [self]
            {
                PlaySoundOnClick* owner = self.Get();
                // Checked per tap rather than at creation, so changing Sound later takes effect.
                if (!owner || owner->Sound == PredefinedSound::None)
                    return;
                if (SoundSubsystem* sound = SoundSubsystem::Current())
                    sound->PlaySFX(owner->Sound);
            });
}
