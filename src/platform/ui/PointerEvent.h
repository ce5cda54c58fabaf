#pragma once
// What the event system tells pointer handlers. One PointerEvent lives per pointer (the mouse,
// each finger) for as long as the pointer exists; handlers get it by reference for the duration of
// one call and may mark it used. Positions are screen pixels from the bottom-left.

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
    enum class InputButton
    {
        Left,
        Right,
        Middle
    };

    int PointerId = Input::MousePointerId;
    InputButton Button = InputButton::Left;
    bool Synthetic = false; // a finger the desktop gesture made up
    glm::vec2 Position{0.0f};
    glm::vec2 Delta{0.0f}; // since the previous event of this pointer
    glm::vec2 PressPosition{0.0f};
    glm::vec2 ScrollDelta{0.0f};
    uint32_t Modifiers = 0;
    bool IsDown = false;

    // The object under the pointer now (hovered), the one that took the press, the object the
    // press ray hit (even without a handler) and the one receiving the drag.
    Ref<SceneObject> HoverObject;
    Ref<SceneObject> PressObject;
    Ref<SceneObject> PressRayObject;
    Ref<SceneObject> DragObject;
    // The object that took the previous press (for counting double clicks).
    Ref<SceneObject> LastPress;
    PointerHit CurrentHit;
    PointerHit PressHit;

    bool EligibleForClick = false;
    bool Dragging = false;
    // A potential-drag handler may clear it to start dragging at the first move (sliders do).
    bool UseDragThreshold = true;
    int ClickCount = 0;
    double ClickTime = -1.0;

    Camera* PressCamera() const { return PressHit.HitCamera.Get(); }
    Camera* HoverCamera() const { return CurrentHit.HitCamera.Get(); }

    void Use() { m_Used = true; }
    bool Used() const { return m_Used; }
    void ResetUsed() { m_Used = false; }

private:
    bool m_Used = false;
};
} // namespace platform
