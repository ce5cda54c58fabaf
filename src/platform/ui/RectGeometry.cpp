/*
 * Converts between screen points and the planes of UI rectangles by casting a ray through the
 * pixel. The containment test builds on the local-point conversion, so a point that cannot be
 * projected counts as outside. A null camera makes world x and y the same as screen pixels.
 */
#include "platform/ui/RectGeometry.h"

#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"

#include <cmath>

namespace platform
{
bool RectGeometry::ScreenPointToLocalPointInRectangle(const RectTransform& rect, glm::vec2 screenPoint,
                                                      const Camera* camera, glm::vec2& localPoint)
{
    rect.EnsureUpToDate();
    const Transform& transform = rect.GetTransform();
    // Without a camera the ray starts at the pixel itself and runs along +z, so a tilted overlay
    // rectangle is still hit correctly.
    glm::vec3 origin{screenPoint, 0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
    if (camera)
    {
        origin = camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0.0f});
        direction = camera->GetTransform().Rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    }
    // Intersect the ray with the rectangle's plane.
    const glm::vec3 normal = transform.Rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    const float facing = glm::dot(normal, direction);
    // A ray parallel to the plane would divide by almost zero below.
    if (std::abs(facing) < 1e-6f)
        return false;
    const float t = glm::dot(normal, transform.Position() - origin) / facing;
    const glm::vec3 local = transform.InverseTransformPoint(origin + direction * t);
    // Rejects infinities and NaN from the inverse transform; localPoint is written only on
    // success.
    if (!std::isfinite(local.x) || !std::isfinite(local.y))
        return false;
    localPoint = {local.x, local.y};
    return true;
}

bool RectGeometry::RectangleContainsScreenPoint(const RectTransform& rect, glm::vec2 screenPoint,
                                                const Camera* camera)
{
    glm::vec2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local))
        return false;
    const Rect r = rect.GetRect();
    // Inclusive on every edge: a tap on the last pixel row of a full-screen rectangle still counts.
    return local.x >= r.XMin() && local.x <= r.XMax() && local.y >= r.YMin() && local.y <= r.YMax();
}

glm::vec2 RectGeometry::WorldToScreenPoint(const Camera* camera, const glm::vec3& world)
{
    if (!camera)
        return {world.x, world.y};
    const glm::vec3 screen = camera->WorldToScreenPoint(world);
    return {screen.x, screen.y};
}

} // namespace platform
