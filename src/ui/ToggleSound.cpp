/*
 * Flips the user's sound setting on each tap, passes the new value to the sound subsystem if there
 * is one, and redraws the switch from the stored setting, so the picture has no state of its own
 * to drift.
 */
#include "ui/ToggleSound.h"

#include "data/UserData.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "ui/SoundSubsystem.h"

void ToggleSound::OnCreate()
{
    m_SoundImage = GetComponent<platform::Image>();
    // The handler captures a Ref and checks it at every tap instead of relying on `this`.
    platform::Ref<ToggleSound> self(this);
    if (auto* button = GetComponent<platform::Button>())
        button->Tapped.Subscribe(
            [self]
            {
                if (ToggleSound* toggle = self.Get())
                    toggle->Toggle();
            });
}

void ToggleSound::OnStart()
{
    RefreshImage();
}

void ToggleSound::Toggle()
{
    UserData& data = UserData::Current();
    data.EnableSound = !data.EnableSound;
    if (SoundSubsystem* sound = SoundSubsystem::Current())
        sound->SetEnable(data.EnableSound);
    RefreshImage();
}

void ToggleSound::RefreshImage()
{
    if (platform::Image* image = m_SoundImage.Get())
        image->SetSprite(UserData::Current().EnableSound ? OnSprite : OffSprite);
}
