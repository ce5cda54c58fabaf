#pragma once
// What the event system tells pointer handlers. One PointerEvent lives per pointer (the mouse,
// each finger) for as long as the pointer exists; handlers get it by reference for the duration of
// one call and may mark it handled. Positions are screen pixels from the bottom-left.
// Frame thread only: the event router makes and delivers these in the input phase, and a hit holds
// Refs.

#include "platform/render/Camera.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Input.h"

#include <glm/glm.hpp>

namespace platform
{
// One hit of a pointer ray test.
struct PointerHit
{
    Ref<SceneObject> Object;
    Ref<Graphic> Target;
    Ref<Camera> HitCamera; // null for screen overlays
    glm::vec2 ScreenPosition{0.0f};
    glm::vec3 WorldPosition{0.0f};
    bool IsValid() const { return static_cast<bool>(Object); }
};

class PointerEvent
{
public:
    enum class MouseButton
    {
        Left,
        Right,
        Middle
    };

    int PointerId = Input::MousePointerId;
    MouseButton Button = MouseButton::Left;
    bool Synthetic = false; // a finger the desktop gesture made up
    glm::vec2 Position{0.0f};
    glm::vec2 Delta{0.0f}; // since the previous event of this pointer
    glm::vec2 PressedAt{0.0f};
    glm::vec2 WheelDelta{0.0f};
    uint32_t Modifiers = 0;
    bool IsDown = false;

    // The object under the pointer now (hovered), the one that took the press, the object the
    // press ray hit (even without a handler) and the one receiving the drag.
    Ref<SceneObject> HoverObject;
    Ref<SceneObject> PressObject;
    Ref<SceneObject> PressRayObject;
    Ref<SceneObject> DragObject;
    // The object that took the previous press (for counting double clicks).
    Ref<SceneObject> PreviousPressObject;
    PointerHit CurrentHit;
    PointerHit PressHit;

    bool CanStillTap = false;
    bool IsDragging = false;
    // A potential-drag handler may clear it to start dragging at the first move (sliders do).
    bool WaitsForDragDistance = true;
    int TapCount = 0;
    double LastTapTime = -1.0;

    Camera* PressCamera() const { return PressHit.HitCamera.Get(); }

    void MarkHandled() { m_Handled = true; }
    bool Handled() const { return m_Handled; }
    void ClearHandled() { m_Handled = false; }

private:
    bool m_Handled = false;
};
} // namespace platform
