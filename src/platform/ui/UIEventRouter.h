#pragma once
// Turns the frame's input into UI events. One per app: it hooks the frame's input phase while it is
// enabled. For every pointer event it lays the canvases out, ray-tests the graphics of the canvases
// (but those whose HitTester is disabled) front to back (overlays by sorting order, then camera and
// world canvases by camera depth and sorting order; later-enabled canvases first on ties; within a canvas,
// later-drawn graphics first) and delivers, to the nearest handler up the hierarchy of the first hit:
//
//   press    enter/exit, pointer down (or the nearest click handler takes the press), and
//            initialize-potential-drag on the nearest drag handler
//   move     enter/exit, pointer move; once a pressed pointer has moved DragThreshold() pixels
//            from its press: begin drag, then drag on every move; the press is cancelled (the
//            pressed object hears its pointer up) and can no longer click
//   release  pointer up to the pressed object; click when released over the same object and no
//            drag happened; drop and end drag when dragging
//   wheel    scroll; a wheel turn no scroll handler used, over something that drags, becomes the
//            desktop two-finger gesture (Input.h)
//   key      keyboard navigation (KeyboardFocus.h), unless the on-screen keyboard is being edited
//
// Pointers are independent: each finger (and the mouse) has its own PointerEvent.
// Frame thread only, like every component.

#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Input.h"
#include "platform/ui/KeyboardFocus.h"
#include "platform/ui/PointerEvent.h"
#include "platform/ui/PointerTargets.h"

#include <map>
#include <vector>

namespace platform
{
class UIEventRouter final : public Component
{
public:
    UIEventRouter() = default;
    UIEventRouter(const UIEventRouter& other);
    ~UIEventRouter() override;

    // The enabled event system, or null.
    static UIEventRouter* Current();

    // Pixels a pressed pointer must move before a drag begins, at density 1.
    int PixelDragThreshold = 10;
    // The threshold in screen pixels (scaled by the screen's density).
    float DragThreshold() const;

    // Every hit under a screen point, front first.
    void HitTestAll(glm::vec2 screenPosition, std::vector<PointerHit>& results) const;
    // The pointer's data, or null when the pointer is not known.
    const PointerEvent* GetPointerEvent(int pointerId) const;

    // Handles this frame's input now (the input-phase hook does this every frame).
    void Process();

    // Keyboard focus: Tab, arrows, Enter, Escape.
    FocusNavigator& Focus() { return m_Focus; }

    // The nearest object from `start` up whose enabled components implement H, or null.
    template <class H> static SceneObject* FindTarget(SceneObject* start);
    // Calls `call(handler)` on the handlers H of `target`, in component order, until one marks the
    // event used. False when `target` has none.
    template <class H, class F> static bool Deliver(SceneObject* target, PointerEvent& data, F call);
    // Deliver on the nearest object up from `start` that has a handler H; returns that object.
    template <class H, class F>
    static SceneObject* DeliverUpward(SceneObject* start, PointerEvent& data, F call);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    PointerEvent& Pointer(int pointerId);
    void UpdatePosition(PointerEvent& data, glm::vec2 position);
    PointerHit HitTestFirst(glm::vec2 position) const;
    void ProcessPress(PointerEvent& data);
    void ProcessRelease(PointerEvent& data, bool allowClick);
    void ProcessMove(PointerEvent& data);
    void ProcessDrag(PointerEvent& data);
    void ProcessWheel(const Input::Event& event);
    void HandleEnterExit(PointerEvent& data, SceneObject* entered);
    void CancelPressedPointers();

    std::map<int, PointerEvent> m_Pointers;
    // Pointers whose press the on-screen keyboard's overlay took; their moves and release are its too.
    std::vector<int> m_Captured;
    Engine::HookId m_Hook = 0;
    bool m_Processing = false;
    FocusNavigator m_Focus;
};

template <class H> SceneObject* UIEventRouter::FindTarget(SceneObject* start)
{
    for (SceneObject* at = start; at;)
    {
        for (size_t i = 0; i < at->ComponentCount(); ++i)
        {
            Component& component = at->GetComponentAt(i);
            if (component.IsActiveAndEnabled() && dynamic_cast<H*>(&component))
                return at;
        }
        Transform* parent = at->GetTransform().Parent();
        at = parent ? &parent->GetSceneObject() : nullptr;
    }
    return nullptr;
}

template <class H, class F> bool UIEventRouter::Deliver(SceneObject* target, PointerEvent& data, F call)
{
    if (!target)
        return false;
    // A snapshot: a handler may add or remove components of its object.
    std::vector<Ref<Component>> handlers;
    for (size_t i = 0; i < target->ComponentCount(); ++i)
    {
        Component& component = target->GetComponentAt(i);
        if (component.IsActiveAndEnabled() && dynamic_cast<H*>(&component))
            handlers.emplace_back(&component);
    }
    data.ClearHandled();
    for (const Ref<Component>& handler : handlers)
    {
        Component* component = handler.Get();
        if (!component || !component->IsActiveAndEnabled())
            continue;
        call(*dynamic_cast<H*>(component));
        if (data.Handled())
            break;
    }
    return !handlers.empty();
}

template <class H, class F>
SceneObject* UIEventRouter::DeliverUpward(SceneObject* start, PointerEvent& data, F call)
{
    SceneObject* target = FindTarget<H>(start);
    if (target)
        Deliver<H>(target, data, call);
    return target;
}
} // namespace platform
