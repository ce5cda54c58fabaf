#pragma once
// The photo screen's palette of saved characters: one row of character slot thumbnails in the
// pickers' place, whose tap places that character on the photo. The scenes provide it over the
// slot grid; without one the character category shows its decoration palette like the others.

#include "platform/device/ServiceRegistry.h"

#include <cstdint>
#include <functional>

class CharacterSlotPalette : public platform::OptionalService<CharacterSlotPalette>
{
public:
    virtual ~CharacterSlotPalette() = default;

    virtual void SetVisible(bool /*visible*/) {}
    // Refreshes the slots and starts reading their thumbnails.
    virtual void ReloadThumbnails() {}
    virtual bool IsLoading() const { return false; }
    // A tap on a filled slot calls `onSlotClick` with its index.
    virtual void SetSlotClick(std::function<void(int32_t)> /*onSlotClick*/) {}
};
