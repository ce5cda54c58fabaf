#include "screens/PhotoSquareFit.h"

#include "core/AppDataSet.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "screens/RectTransformExtension.h"
#include "screens/ScreenCapture.h"

#include <algorithm>
#include <cmath>

void PhotoSquareFit::Fit(const Parts& parts, bool fullscreen, const AppDataSet* data)
{
    platform::RectTransform* root = parts.Room;
    platform::RectTransform* area = parts.Square;
    if (!root || !area)
        return;
    // The top view may have been resized this frame: lay the canvas out before measuring it.
    platform::Canvas::ForceUpdateCanvases();
    // In the normal layout a strip stays free below the photo, against the pickers.
    root->SetSizeDelta({root->SizeDelta().x, fullscreen ? 0.0f : -20.0f});
    const platform::Rect r = root->GetRect();
    // The frame and the square are anchored at the root's centre: the photo is centred in the room
    // it has, the square's side being the room's height or its width less the controls' gutters,
    // whichever is shorter.
    const float gutter = parts.Controls ? std::max(0.0f, parts.ControlGutter) : 0.0f;
    const float side = std::max(0.0f, std::min(r.Width - 2.0f * gutter, r.Height));
    if (platform::RectTransform* controls = parts.Controls)
    {
        controls->SetAnchoredPosition({0.0f, 0.0f});
        controls->SetSizeDelta({std::min(r.Width, side + 2.0f * gutter), r.Height});
    }
    if (platform::RectTransform* frame = parts.Frame)
    {
        frame->SetAnchoredPosition({0.0f, 0.0f});
        frame->SetSizeDelta({side, side});
    }
    area->SetAnchoredPosition({0.0f, 0.0f});
    area->SetSizeDelta({side * 0.99f, side * 0.99f});
    if (platform::Image* backdrop = parts.Backdrop)
        backdrop->SetVerticesDirty();
    platform::Canvas::ForceUpdateCanvases();

    m_FittedScreen = {platform::Screen::Width(), platform::Screen::Height()};
    platform::Camera* camera = platform::Camera::Main();
    if (!camera)
        return;
    RectTransformExtension::FitCamera(*area, *camera);
    const float renderScale = data ? data->RenderScale : 2.0f;
    const float shareHeight = data ? static_cast<float>(data->PhotoShareResolution.y) : 640.0f;
    const float whole = std::max(1.0f, std::floor(renderScale));
    const int pixelHeight = camera->PixelHeight();
    if (pixelHeight > 0 && shareHeight > 0.0f)
    {
        // The square on screen shows the world square a share capture renders, centred on the
        // origin: half its height is whole * shareHeight / renderScale / 2 whatever the pixels.
        const float k = renderScale * static_cast<float>(pixelHeight) / (whole * shareHeight);
        ScreenCapture::Current().SetupCamera(*camera, camera->PixelWidth(), pixelHeight, {0.0f, 0.0f},
                                             camera->CullingMask(), k);
    }
    m_FittedViewport = camera->ViewportRect();
    m_FittedOrthographicSize = camera->OrthographicSize();
}

bool PhotoSquareFit::NeedsRefit() const
{
    const platform::Camera* camera = platform::Camera::Main();
    if (!camera)
        return false;
    const platform::Rect& viewport = camera->ViewportRect();
    const bool moved = viewport.X != m_FittedViewport.X || viewport.Y != m_FittedViewport.Y ||
                       viewport.Width != m_FittedViewport.Width ||
                       viewport.Height != m_FittedViewport.Height ||
                       camera->OrthographicSize() != m_FittedOrthographicSize;
    return moved || m_FittedScreen != glm::ivec2(platform::Screen::Width(), platform::Screen::Height());
}
