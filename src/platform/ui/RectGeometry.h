#pragma once
// Screen points and UI rectangles. Screen points are pixels from the bottom-left of the screen.
// `camera` is the camera a canvas is seen through; null for screen overlays, whose world space is
// the screen's pixels.
// Frame thread only: the functions read transforms and cameras of the running scene.

#include <glm/glm.hpp>

namespace platform
{
class Camera;
class RectTransform;

struct RectGeometry
{
    // The point in the rectangle's local space (its plane, origin at the pivot) under a screen
    // point. False when the camera looks along the plane (no single point).
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, glm::vec2 screenPoint,
                                                   const Camera* camera, glm::vec2& localPoint);
    static bool RectangleContainsScreenPoint(const RectTransform& rect, glm::vec2 screenPoint,
                                             const Camera* camera);
    // A world point as a screen point.
    static glm::vec2 WorldToScreenPoint(const Camera* camera, const glm::vec3& world);
};
} // namespace platform
