#pragma once
// The frame around the editing screens (the split app view), as the application needs it: its
// height sizes the default character, and the slot windows hide it while they cover the screen.
// The screen frame registers itself; without one the height is the reference height.

#include "data/CharacterData.h"
#include "platform/device/ServiceRegistry.h"

class AppFrame : public platform::OptionalService<AppFrame>
{
public:
    // The app-area height the default character's scale was authored for, in UI units.
    static constexpr float ReferenceHeight = ReferenceViewHeight;

    virtual ~AppFrame() = default;
    // The app area's height in UI units, as first read (the default character keeps one scale for
    // the whole run).
    virtual float AppViewHeight() { return ReferenceHeight; }
    virtual void SetAppViewActive(bool /*active*/) {}
};
