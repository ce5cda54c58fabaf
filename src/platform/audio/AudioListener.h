#pragma once
// The ear of the scene: one per app, on the object that owns the sound channels. Its volume scales
// every source.
// Frame thread only (the volume is a plain process-wide value that sources read in their hooks).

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
