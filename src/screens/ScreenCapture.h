#pragma once
// What the editing screens need of off-screen capture: an image of the scene to share, and their
// main camera set up by the same rule that maps scene units to pixels in every capture. The
// scenes provide it over the slot captures; without a provider nothing is captured and the camera
// is left as it is.

#include "core/Seam.h"

#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>

namespace platform
{
class Camera;
class Surface;
} // namespace platform

class ScreenCapture : public Seam<ScreenCapture>
{
public:
    // The captured pixels, premultiplied, top row first; valid during the call.
    using Callback = std::function<void(const platform::Surface& pixels)>;

    virtual ~ScreenCapture() = default;

    // Renders width x height pixels of the scene around `center` at `renderScale` pixels per unit
    // (the layers of `layerMask` only) and calls `done` a few frames later.
    virtual void Capture(int32_t /*width*/, int32_t /*height*/, glm::vec2 /*center*/, uint32_t /*layerMask*/,
                         float /*renderScale*/, Callback /*done*/)
    {
    }
    // Points `camera` at `center` with `renderScale` pixels per unit over `height` pixels, no
    // target texture, its culling mask `layerMask` and an opaque background.
    virtual void SetupCamera(platform::Camera& /*camera*/, int32_t /*width*/, int32_t /*height*/,
                             glm::vec2 /*center*/, uint32_t /*layerMask*/, float /*renderScale*/)
    {
    }
};
