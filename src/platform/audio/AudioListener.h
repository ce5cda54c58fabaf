#pragma once
// The ear of the scene: one per app, on the object that owns the sound channels. Its volume scales
// every source.

#include "platform/scene/Component.h"

namespace platform
{
class AudioListener final : public Component
{
public:
    // Process-wide output volume 0..1; sources pick it up at once.
    static float Volume();
    static void SetVolume(float volume);
};
} // namespace platform
