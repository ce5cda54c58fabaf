/*
 * Tests a screen point against the object's rectangle; without a RectTransform there is nothing to
 * clip, so every point passes.
 */
#include "platform/ui/RectClip.h"

#include "platform/ui/RectGeometry.h"
#include "platform/ui/RectTransform.h"

namespace platform
{
bool RectClip::ContainsScreenPoint(glm::vec2 screenPoint, const Camera* hitCamera) const
{
    const RectTransform* rect = GetRectTransform();
    return !rect || RectGeometry::RectangleContainsScreenPoint(*rect, screenPoint, hitCamera);
}
} // namespace platform
