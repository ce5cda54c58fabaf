/*
 * Points the canvas at whichever camera is the main one when OnCreate runs.
 */
#include "ui/RootCanvas.h"

#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"

void RootCanvas::OnCreate()
{
    if (auto* canvas = GetComponent<platform::Canvas>())
    {
        canvas->SetPlacement(platform::Canvas::Placement::BeforeCamera);
        canvas->SetCamera(platform::Camera::Main());
    }
}
