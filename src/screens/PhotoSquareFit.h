#pragma once
// Fitting the photo square to the room the top view gives it: the square, its frame and the
// control columns beside it are sized to the room, and the main camera is set to show exactly the
// world square a share capture renders. The screen or the camera changing (a resize, the app view
// splitting again) calls for another fit.

#include "platform/render/Rect.h"

#include <glm/vec2.hpp>

namespace platform
{
class Image;
class RectTransform;
} // namespace platform
struct AppDataSet;

class PhotoSquareFit
{
public:
    struct Parts
    {
        platform::RectTransform* Room = nullptr;   // the room for the photo inside the top view
        platform::RectTransform* Square = nullptr; // what the camera draws into
        platform::RectTransform* Frame = nullptr;  // optional; 1/0.99 of the square's side
        platform::Image* Backdrop = nullptr;       // optional; around both, redrawn after a fit
        // Optional: the controls' frame, sized to the square plus a gutter on either side.
        platform::RectTransform* Controls = nullptr;
        float ControlGutter = 0.0f;
    };

    // Nothing without the room or the square. `data` gives the render scale and the share size
    // (null: the defaults).
    void Fit(const Parts& parts, bool fullscreen, const AppDataSet* data);
    // The screen size, or the main camera's viewport or size, changed since the last fit.
    bool NeedsRefit() const;

private:
    glm::ivec2 m_FittedScreen{0, 0};
    platform::Rect m_FittedViewport{};
    float m_FittedOrthographicSize = 0.0f;
};
