#pragma once
// What the editing screens need of the capture layer's camera rule: a screen that shows exactly
// what a capture renders sets its main camera up by the same rule that maps scene units to pixels
// in every capture. The scenes provide it over the slot captures; without a provider the camera is
// left as it is.

#include "platform/device/ServiceRegistry.h"

#include <cstdint>
#include <glm/vec2.hpp>

namespace platform
{
class Camera;
} // namespace platform

class ScreenCapture : public platform::OptionalService<ScreenCapture>
{
public:
    virtual ~ScreenCapture() = default;

    // Points `camera` at `center` with `renderScale` pixels per unit over `height` pixels, no
    // target texture, its culling mask `layerMask` and an opaque background.
    virtual void SetupCamera(platform::Camera& /*camera*/, int32_t /*width*/, int32_t /*height*/,
                             glm::vec2 /*center*/, uint32_t /*layerMask*/, float /*renderScale*/)
    {
    }
};
