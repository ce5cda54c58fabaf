#pragma once
// A button that shows an on or an off sprite. The owner sets the state: a click never changes it,
// and setting it never clicks.

#include "platform/ui/Button.h"

#include <memory>

namespace platform
{
class Sprite;
}

class ToggleButton : public platform::Button
{
public:
    std::shared_ptr<platform::Sprite> On;  // shown while on
    std::shared_ptr<platform::Sprite> Off; // shown while off

    bool IsOn() const { return m_IsOn; }
    // Also swaps the sprite of the target graphic when it is an image.
    void SetIsOn(bool value);

private:
    bool m_IsOn = false;
};
