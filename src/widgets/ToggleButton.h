#pragma once
// A button that shows an on or an off sprite. The owner sets the state: a click never changes it,
// and setting it never clicks.

#include "platform/render/Color.h"
#include "platform/ui/Button.h"

#include <memory>
#include <optional>

namespace platform
{
class Sprite;
}

class ToggleButton : public platform::Button
{
public:
    std::shared_ptr<platform::Sprite> On;  // shown while on
    std::shared_ptr<platform::Sprite> Off; // shown while off
    // When set, the target graphic also takes these colours, for states that a small sprite's
    // shape alone does not tell apart.
    std::optional<platform::Color> OnColor, OffColor;

    bool IsOn() const { return m_IsOn; }
    // Also swaps the sprite of the target graphic when it is an image.
    void SetIsOn(bool value);

private:
    bool m_IsOn = false;
};
