#pragma once
// The sound switch: a button that flips the user's sound setting and shows it with two sprites.
// The change is not saved here; the options dialog saves when it is closed.

#include "platform/render/Sprite.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Image.h"

#include <memory>

class ToggleSound : public platform::Component
{
public:
    std::shared_ptr<platform::Sprite> OnSprite;
    std::shared_ptr<platform::Sprite> OffSprite;

    platform::Image* SoundImage() const { return m_SoundImage.Get(); }
    void Toggle();

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    void RefreshImage();
    platform::Ref<platform::Image> m_SoundImage;
};
