#include "platform/ui/RectClip.h"

#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"

namespace platform
{
bool RectClip::ContainsScreenPoint(glm::vec2 screenPoint, const Camera* eventCamera) const
{
    const RectTransform* rect = GetRectTransform();
    return !rect || RectTransformUtility::RectangleContainsScreenPoint(*rect, screenPoint, eventCamera);
}
} // namespace platform
