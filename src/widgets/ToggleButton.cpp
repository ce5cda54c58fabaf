/*
 * Keeps the state even without an image target; an unset colour leaves the image's last tint in
 * place.
 */
#include "widgets/ToggleButton.h"

#include "platform/ui/Image.h"

void ToggleButton::SetIsOn(bool value)
{
    m_IsOn = value;
    if (auto* image = dynamic_cast<platform::Image*>(TargetGraphic.Get()))
    {
        image->SetSprite(value ? On : Off);
        if (const std::optional<platform::Color>& color = value ? OnColor : OffColor)
            image->SetColor(*color);
    }
}
