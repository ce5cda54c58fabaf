/*
 * Turns a UI rectangle into screen pixels, and those into a camera viewport given as fractions of
 * the screen. The first GetScreenRect looks up the canvas camera and passes it to the second,
 * which fills the shared corner array and projects two opposite corners. FitCamera builds on the
 * same path.
 */
#include "screens/RectTransformExtension.h"

#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <array>
#include <glm/glm.hpp>

namespace
{
std::array<glm::vec3, 4> s_Corners; // bottom-left, top-left, top-right, bottom-right

// A screen without extent gives 0 instead of a division by zero.
float Normalised(float value, float extent)
{
    return extent > 0.0f ? std::clamp(value / extent, 0.0f, 1.0f) : 0.0f;
}
} // namespace

platform::Rect RectTransformExtension::GetScreenRect(const platform::RectTransform& rect)
{
    const auto* canvas = rect.GetSceneObject().GetComponentInParent<platform::Canvas>();
    return GetScreenRect(rect, canvas ? canvas->CanvasCamera() : nullptr);
}

platform::Rect RectTransformExtension::GetScreenRect(const platform::RectTransform& rect,
                                                     const platform::Camera* camera)
{
    rect.GetWorldCorners(s_Corners);
    // Two opposite corners describe the whole rectangle only while it is not rotated.
    glm::vec3 min = s_Corners[0], max = s_Corners[2];
    if (camera)
    {
        min = camera->WorldToScreenPoint({min.x, min.y, 0.0f});
        max = camera->WorldToScreenPoint({max.x, max.y, 0.0f});
    }
    return {min.x, min.y, max.x - min.x, max.y - min.y};
}

void RectTransformExtension::FitCamera(const platform::RectTransform& rect, platform::Camera& camera)
{
    const platform::Rect area = GetScreenRect(rect);
    const float width = static_cast<float>(platform::Screen::Width());
    const float height = static_cast<float>(platform::Screen::Height());
    // Both edges are clamped before the size is taken, so an overhanging rectangle is cut, not
    // shifted: X -100 and Width 600 on a 1000 pixel screen give x0 0, x1 0.5 and a width of 0.5.
    const float x0 = Normalised(area.X, width), x1 = Normalised(area.X + area.Width, width);
    const float y0 = Normalised(area.Y, height), y1 = Normalised(area.Y + area.Height, height);
    camera.SetViewportRect(platform::Rect{x0, y0, x1 - x0, y1 - y0});
}
