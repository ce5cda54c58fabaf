#pragma once
// UI rectangles in screen pixels, and cameras fitted to them. One scratch corner array serves
// every call: frame thread only, not re-entrant, and nothing is allocated per call.

#include "platform/render/Rect.h"

namespace platform
{
class Camera;
class RectTransform;
} // namespace platform

class RectTransformExtension
{
public:
    // Through the world camera of the nearest canvas above the rectangle (none for overlays).
    static platform::Rect GetScreenRect(const platform::RectTransform& rect);
    // Without a camera the world corners are taken as screen points.
    static platform::Rect GetScreenRect(const platform::RectTransform& rect, const platform::Camera* camera);
    // Sets the camera's viewport to the rectangle's area on screen, clamped to [0, 1].
    static void FitCamera(const platform::RectTransform& rect, platform::Camera& camera);
};
