/*
 * Binds the canvas once, at creation; nothing here follows a later change of main camera.
 */
#include "ui/RootCanvas.h"

#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"

void RootCanvas::OnCreate()
{
    if (auto* canvas = GetComponent<platform::Canvas>())
    {
        canvas->SetRenderMode(platform::Canvas::RenderMode::ScreenSpaceCamera);
        canvas->SetWorldCamera(platform::Camera::Main());
    }
}
