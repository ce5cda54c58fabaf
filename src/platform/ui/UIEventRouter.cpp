/*
 * Runs once per frame from the input-phase hook and turns raw input events into calls on component
 * handlers. Process finds or creates the pointer's record, updates its position, hit-tests the
 * canvases and passes the record to the press, move, drag, release or wheel step. The record
 * carries the pressed, dragged and hovered objects from one event to the next, so each step relies
 * on what the earlier ones left there. Handlers may change the scene or disable the router while
 * they run, which is why objects are read again from the record after some calls.
 */
#include "platform/ui/UIEventRouter.h"

#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/HitTester.h"
#include "platform/ui/RectClip.h"
#include "platform/ui/RectGeometry.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenKeyboard.h"

#include <algorithm>

namespace platform
{
namespace
{
// The first router to be enabled takes this slot; disabling or destroying that router empties it.
UIEventRouter* g_Current = nullptr;

// Presses within this time on the same object count as a double (or triple) click.
constexpr double MultiClickSeconds = 0.3;

// Any id other than the right and middle mouse ids, fingers included, counts as the left button.
PointerEvent::MouseButton ButtonOf(int pointerId)
{
    if (pointerId == Input::MouseRightPointerId)
        return PointerEvent::MouseButton::Right;
    if (pointerId == Input::MouseMiddlePointerId)
        return PointerEvent::MouseButton::Middle;
    return PointerEvent::MouseButton::Left;
}

// Negative ids belong to the mouse, all others to fingers. Finger records are erased on release,
// while the mouse keeps its record and goes on hovering.
bool IsMouse(int pointerId)
{
    return pointerId < 0;
}

// Whether `object` is `ancestor` or below it.
bool IsInSubtree(const SceneObject* object, const SceneObject* ancestor)
{
    // A null object gives false for any ancestor. HandleEnterExit relies on this to walk up to the
    // root when nothing is hovered before or after.
    for (const Transform* at = object ? &object->GetTransform() : nullptr; at; at = at->Parent())
        if (&at->GetSceneObject() == ancestor)
            return true;
    return false;
}
} // namespace

// Copies only the setting. Pointer records, captured ids, the hook and the focus state start
// fresh, so a copy does not take over presses or a hook id that belong to the other router.
UIEventRouter::UIEventRouter(const UIEventRouter& other)
    : Component(other), PixelDragThreshold(other.PixelDragThreshold)
{
}

UIEventRouter::~UIEventRouter()
{
    if (g_Current == this)
        g_Current = nullptr;
}

UIEventRouter* UIEventRouter::Current()
{
    return g_Current;
}

float UIEventRouter::DragThreshold() const
{
    // A setting of 10 at density 2 gives 20 screen pixels.
    return static_cast<float>(PixelDragThreshold) * Screen::Density();
}

void UIEventRouter::OnEnable()
{
    if (!g_Current)
        g_Current = this;
    // Pointers pressed while disabled are not ours to finish.
    m_Pointers.clear();
    m_Captured.clear();
    // The id is kept because OnDisable needs it to remove the hook, whose callback holds this
    // router's address.
    m_Hook = Engine::Current().AddHook(FramePhase::Input, [this] { Process(); });
}

void UIEventRouter::OnDisable()
{
    if (m_Hook)
        Engine::Current().RemoveHook(m_Hook);
    m_Hook = 0;
    // Pressed controls hear their release (not a click). From inside Process the pointer being
    // handled is still in use, so that one pass is left to Process's own end.
    if (!m_Processing)
        CancelPressedPointers();
    if (g_Current == this)
        g_Current = nullptr;
}

const PointerEvent* UIEventRouter::GetPointerEvent(int pointerId) const
{
    auto it = m_Pointers.find(pointerId);
    return it == m_Pointers.end() ? nullptr : &it->second;
}

// Returns a reference into a std::map, which stays valid while other pointers are added, so the
// steps can hold it across handler calls. It ends when Process erases that finger's record.
PointerEvent& UIEventRouter::Pointer(int pointerId)
{
    auto [it, inserted] = m_Pointers.try_emplace(pointerId);
    if (inserted)
    {
        it->second.PointerId = pointerId;
        it->second.Button = ButtonOf(pointerId);
        // Starting from the input's own position keeps the first Delta from being measured from
        // the origin.
        it->second.Position = Input::Instance().PointerPosition(pointerId);
    }
    return it->second;
}

void UIEventRouter::UpdatePosition(PointerEvent& data, glm::vec2 position)
{
    // Must come before Position is overwritten. Moving from (100, 50) to (103, 48) gives a Delta
    // of (3, -2).
    data.Delta = position - data.Position;
    data.Position = position;
}

void UIEventRouter::HitTestAll(glm::vec2 screenPosition, std::vector<PointerHit>& results) const
{
    results.clear();
    std::vector<Canvas*> canvases;
    // A canvas without a HitTester takes part; only one that is present and disabled takes its
    // canvas out.
    for (Canvas* canvas : Canvas::ActiveCanvases())
        if (canvas->DrawsItself())
            if (const auto* raycaster = canvas->GetComponent<HitTester>(); !raycaster || raycaster->Enabled())
                canvases.push_back(canvas);
    // Front first: overlays are drawn over every camera; camera-drawn canvases by camera depth.
    struct Key
    {
        bool Overlay;
        float Depth;
        int Order;
        uint64_t Sequence;
    };
    auto keyOf = [](const Canvas* canvas)
    {
        const bool overlay = canvas->EffectivePlacement() == Canvas::Placement::Overlay;
        const Camera* camera = overlay ? nullptr : canvas->HitCamera();
        // Overlays and canvases without a camera use depth 0, so overlays always tie on depth and
        // are ordered by SortingOrder.
        return Key{overlay, camera ? camera->Depth() : 0.0f, canvas->SortingOrder(),
                   canvas->EnableSequence()};
    };
    std::stable_sort(canvases.begin(), canvases.end(),
                     [&](const Canvas* a, const Canvas* b)
                     {
                         // The keys are compared in turn, and the first difference decides. An
                         // overlay of order 0 comes before a camera canvas of order 50, and a
                         // camera canvas at depth 2, order 0 comes before one at depth 1, order 9.
                         const Key ka = keyOf(a), kb = keyOf(b);
                         if (ka.Overlay != kb.Overlay)
                             return ka.Overlay;
                         if (ka.Depth != kb.Depth)
                             return ka.Depth > kb.Depth;
                         if (ka.Order != kb.Order)
                             return ka.Order > kb.Order;
                         return ka.Sequence > kb.Sequence;
                     });

    std::vector<Canvas::HitCandidate> candidates;
    std::vector<Canvas::MaskNode> masks;
    for (const Canvas* canvas : canvases)
    {
        Camera* camera = canvas->HitCamera();
        const Canvas::Placement mode = canvas->EffectivePlacement();
        // Overlays are tested anywhere; any other canvas needs a camera whose pixel rectangle
        // contains the point.
        if (mode != Canvas::Placement::Overlay)
        {
            if (!camera || !camera->PixelRect().Contains(screenPosition))
                continue;
        }
        candidates.clear();
        masks.clear();
        canvas->CollectHitCandidates(candidates, masks);
        // Candidates are walked backwards so that what was collected last, and is drawn on top, is
        // reported first.
        for (auto it = candidates.rbegin(); it != candidates.rend(); ++it)
        {
            if (!it->BlocksPointer)
                continue;
            const Graphic* graphic = it->Target;
            const RectTransform* rect = graphic->GetRectTransform();
            if (!rect || !RectGeometry::RectangleContainsScreenPoint(*rect, screenPosition, camera))
                continue;
            bool clipped = false;
            // Clip is an index into masks and Parent leads to the enclosing mask, with a negative
            // value ending the chain. With Clip 2, whose Parent is 0, whose Parent is -1, masks 2
            // and 0 are tested; one that excludes the point is enough to reject the graphic.
            for (int m = it->Clip; m >= 0 && !clipped; m = masks[static_cast<size_t>(m)].Parent)
                clipped = !masks[static_cast<size_t>(m)].Mask->ContainsScreenPoint(screenPosition, camera);
            // The graphic's own test comes last, once the rectangle and all masks have let the
            // point through.
            if (clipped || !graphic->AcceptsHitAt(screenPosition, camera))
                continue;
            PointerHit hit;
            hit.Object = &graphic->GetSceneObject();
            hit.Target = const_cast<Graphic*>(graphic);
            hit.HitCamera = camera;
            hit.ScreenPosition = screenPosition;
            glm::vec2 local{0.0f};
            RectGeometry::ScreenPointToLocalPointInRectangle(*rect, screenPosition, camera, local);
            // The point lies in the rectangle's own plane, so its local z is 0 before the
            // transform to world space.
            hit.WorldPosition = rect->GetTransform().TransformPoint({local, 0.0f});
            results.push_back(std::move(hit));
        }
    }
}

PointerHit UIEventRouter::HitTestFirst(glm::vec2 position) const
{
    std::vector<PointerHit> results;
    HitTestAll(position, results);
    return results.empty() ? PointerHit{} : results.front();
}

void UIEventRouter::Process()
{
    // Clears the flag on every way out, exceptions included. OnDisable reads it to decide whether
    // it may cancel the presses itself.
    struct ProcessingScope
    {
        bool& Flag;
        explicit ProcessingScope(bool& flag) : Flag(flag) { Flag = true; }
        ~ProcessingScope() { Flag = false; }
    } scope(m_Processing);
    // Done ahead of the hit tests, which need up-to-date rectangles.
    Canvas::ForceUpdateCanvases();
    // A copy: handlers may report new input, which waits for the next frame.
    const std::vector<Input::Event> events = Input::Instance().FrameEvents();
    // Typing may open a keyboard for what it edits; then the keys are the keyboard's.
    ScreenKeyboard::OfferTyping(events);
    for (const Input::Event& event : events)
    {
        switch (event.Kind)
        {
        case Input::Event::Type::PointerDown:
        {
            if (ScreenKeyboard::OverlayContains(event.Position))
            {
                // From here on this id is skipped by the move and release cases, until its release
                // takes it off the list.
                m_Captured.push_back(event.PointerId);
                break;
            }
            PointerEvent& data = Pointer(event.PointerId);
            if (data.IsDown)
                ProcessRelease(data, false); // a lost release: finish the old press first
            data.Synthetic = event.Synthetic;
            data.Modifiers = event.Modifiers;
            UpdatePosition(data, event.Position);
            data.CurrentHit = HitTestFirst(event.Position);
            ProcessPress(data);
            // Focus follows the press only after the press handlers have run, and a press on
            // nothing passes null.
            if (!event.Synthetic)
                m_Focus.OnPointerPress(data.CurrentHit.Object.Get());
            break;
        }
        case Input::Event::Type::PointerMove:
        {
            if (std::find(m_Captured.begin(), m_Captured.end(), event.PointerId) != m_Captured.end())
                break;
            // A finger that is not down has nothing to hover; only the mouse hovers.
            if (!IsMouse(event.PointerId) && !m_Pointers.contains(event.PointerId))
                break;
            PointerEvent& data = Pointer(event.PointerId);
            UpdatePosition(data, event.Position);
            data.CurrentHit = HitTestFirst(event.Position);
            // Hover changes and the plain move are delivered before the drag, so a drag handler
            // sees the hover state of the current position.
            ProcessMove(data);
            ProcessDrag(data);
            break;
        }
        case Input::Event::Type::PointerUp:
        {
            if (auto it = std::find(m_Captured.begin(), m_Captured.end(), event.PointerId);
                it != m_Captured.end())
            {
                m_Captured.erase(it);
                break;
            }
            if (!IsMouse(event.PointerId) && !m_Pointers.contains(event.PointerId))
                break;
            PointerEvent& data = Pointer(event.PointerId);
            UpdatePosition(data, event.Position);
            data.CurrentHit = HitTestFirst(event.Position);
            ProcessRelease(data, true);
            if (!IsMouse(event.PointerId))
            {
                // A lifted finger hovers nothing and is forgotten.
                HandleEnterExit(data, nullptr);
                // Must stay last: data refers to the record being erased.
                m_Pointers.erase(event.PointerId);
            }
            break;
        }
        case Input::Event::Type::Wheel:
            ProcessWheel(event);
            break;
        case Input::Event::Type::KeyDown:
            // An edited on-screen keyboard takes the keys itself.
            if (!ScreenKeyboard::Current())
                m_Focus.HandleKey(event);
            break;
        case Input::Event::Type::FocusLost:
            CancelPressedPointers();
            break;
        default:
            break;
        }
        // A handler may have disabled the router. OnDisable left the pressed pointers alone in
        // that case, so they are released here, and the rest of the frame's events are dropped.
        if (!IsActiveAndEnabled())
        {
            CancelPressedPointers();
            break;
        }
    }
    m_Focus.Refresh();
}

void UIEventRouter::ProcessPress(PointerEvent& data)
{
    data.IsDown = true;
    data.CanStillTap = true;
    // The jump to the place of the press is not movement, so handlers see a Delta of zero.
    data.Delta = {0.0f, 0.0f};
    data.IsDragging = false;
    // Set before OnDragArmed is delivered: if it is cleared by then, ProcessDrag starts the drag
    // on the next move without waiting for the threshold.
    data.WaitsForDragDistance = true;
    data.PressedAt = data.Position;
    data.PressHit = data.CurrentHit;
    SceneObject* over = data.CurrentHit.Object.Get();
    HandleEnterExit(data, over);

    // The nearest IPressTarget takes the press; only without one does the nearest ITapTarget. A
    // child with only IPressTarget inside a parent with ITapTarget therefore becomes the pressed
    // object, and the parent gets no tap on release.
    SceneObject* pressed = DeliverUpward<IPressTarget>(over, data, [&](IPressTarget& h) { h.OnPress(data); });
    if (!pressed)
        pressed = FindTarget<ITapTarget>(over);
    const double now = Engine::Exists() ? Engine::Current().TimeSinceStart() : 0.0;
    // Measured from press to press. Mouse presses on one object at 1.0, 1.2 and 1.4 seconds count
    // 1, 2 and 3; another at 1.8 starts again at 1.
    if (pressed && pressed == data.PreviousPressObject.Get() && now - data.LastTapTime < MultiClickSeconds)
        ++data.TapCount;
    else
        data.TapCount = 1;
    data.LastTapTime = now;
    data.PressObject = pressed;
    data.PressRayObject = over;

    // Only IDragMoveTarget selects the dragged object. The armed, start and end calls go to that
    // same object and do not climb further up.
    data.DragObject = FindTarget<IDragMoveTarget>(over);
    if (SceneObject* drag = data.DragObject.Get())
        Deliver<IDragArmTarget>(drag, data, [&](IDragArmTarget& h) { h.OnDragArmed(data); });
}

// Delivers in a fixed order: release, tap, drop, drag end. With allowClick false, as for lost or
// cancelled presses, the tap is left out but the others still happen.
void UIEventRouter::ProcessRelease(PointerEvent& data, bool allowClick)
{
    SceneObject* over = data.CurrentHit.Object.Get();
    SceneObject* pressed = data.PressObject.Get();
    if (pressed)
        Deliver<IReleaseTarget>(pressed, data, [&](IReleaseTarget& h) { h.OnReleased(data); });
    // Synthetic fingers never click: the desktop gesture must not press the buttons it passes.
    if (pressed && allowClick && data.CanStillTap && !data.Synthetic &&
        FindTarget<ITapTarget>(over) == pressed)
        Deliver<ITapTarget>(pressed, data, [&](ITapTarget& h) { h.OnTap(data); });
    SceneObject* drag = data.DragObject.Get();
    // The drop comes before the drag end and while DragObject is still set, so the receiver can
    // read what is being dropped.
    if (drag && data.IsDragging)
        DeliverUpward<IDropReceiver>(over, data, [&](IDropReceiver& h) { h.OnDropReceived(data); });
    data.CanStillTap = false;
    // Remembered for the next press, which compares it to decide whether TapCount goes up.
    data.PreviousPressObject = pressed;
    data.PressObject = nullptr;
    data.PressRayObject = nullptr;
    data.IsDown = false;
    // Read again because the release, tap and drop handlers may have changed or destroyed the
    // dragged object.
    drag = data.DragObject.Get();
    if (drag && data.IsDragging)
        Deliver<IDragEndTarget>(drag, data, [&](IDragEndTarget& h) { h.OnDragEnd(data); });
    data.IsDragging = false;
    data.DragObject = nullptr;
    // Handlers may have altered the hover state, so the mouse's is brought up to date; for a
    // finger, Process clears it afterwards.
    if (IsMouse(data.PointerId))
        HandleEnterExit(data, over);
}

void UIEventRouter::ProcessMove(PointerEvent& data)
{
    SceneObject* over = data.CurrentHit.Object.Get();
    // Runs even when nothing is hit, so that leaving the last object still delivers its exit.
    HandleEnterExit(data, over);
    if (over)
        DeliverUpward<IPointerMoveTarget>(over, data, [&](IPointerMoveTarget& h) { h.OnPointerMoved(data); });
}

void UIEventRouter::ProcessDrag(PointerEvent& data)
{
    SceneObject* drag = data.DragObject.Get();
    if (!data.IsDown || !drag)
        return;
    if (!data.IsDragging)
    {
        const float threshold = DragThreshold();
        const glm::vec2 moved = data.Position - data.PressedAt;
        // Squared lengths avoid a square root. With a threshold of 20, a move of (12, 16) gives
        // 144 + 256 = 400, which is not below 400, so the drag begins.
        if (data.WaitsForDragDistance && glm::dot(moved, moved) < threshold * threshold)
            return;
        Deliver<IDragStartTarget>(drag, data, [&](IDragStartTarget& h) { h.OnDragStart(data); });
        // Set after OnDragStart, so start handlers still see IsDragging as false.
        data.IsDragging = true;
        // A drag is not a click; a pressed object other than the dragged one hears its release now.
        data.CanStillTap = false;
        SceneObject* pressed = data.PressObject.Get();
        // When the pressed object is also the dragged one, it keeps the press and hears its
        // release when the pointer goes up.
        if (pressed && pressed != drag)
        {
            Deliver<IReleaseTarget>(pressed, data, [&](IReleaseTarget& h) { h.OnReleased(data); });
            data.PressObject = nullptr;
            data.PressRayObject = nullptr;
        }
    }
    // Fetched again because a start or release handler may have ended the drag or removed the
    // object. The move that starts a drag also delivers the first OnDragMove.
    if ((drag = data.DragObject.Get()))
        Deliver<IDragMoveTarget>(drag, data, [&](IDragMoveTarget& h) { h.OnDragMove(data); });
}

void UIEventRouter::ProcessWheel(const Input::Event& event)
{
    // Wheel turns go to the mouse's record whatever pointer id the event has.
    PointerEvent& data = Pointer(Input::MousePointerId);
    UpdatePosition(data, event.Position);
    data.WheelDelta = event.Scroll;
    data.Modifiers = event.Modifiers;
    data.CurrentHit = HitTestFirst(event.Position);
    SceneObject* over = data.CurrentHit.Object.Get();
    HandleEnterExit(data, over);
    const SceneObject* handler =
        DeliverUpward<IWheelTarget>(over, data, [&](IWheelTarget& h) { h.OnWheel(data); });
    // Deliver resets the handled mark, so it says something about this wheel turn only when a
    // handler was found; otherwise it may be left from an earlier event.
    const bool used = handler && data.Handled();
    // WheelDelta holds a value only while the wheel handlers run.
    data.WheelDelta = {0.0f, 0.0f};
    if (used)
        return;
    // Something that drags (the photo's pieces) is what a two-finger gesture is for.
    const bool dragTarget = (data.IsDown && data.DragObject) || FindTarget<IDragMoveTarget>(over) != nullptr;
    // A gesture already under way keeps receiving wheel turns even after the pointer has left the
    // draggable object.
    if (dragTarget || Input::Instance().GestureActive())
        Input::Instance().SynthesizeWheelGesture(event);
}

// With B and C both children of A, going from B to C exits B and enters C, while A hears nothing
// because it contains both. Going from B to nothing exits B, A and every ancestor above. Both
// walks run from the inner object outwards.
void UIEventRouter::HandleEnterExit(PointerEvent& data, SceneObject* entered)
{
    SceneObject* previous = data.HoverObject.Get();
    if (previous == entered)
        return;
    // Exit from the old object up to (not including) the first ancestor shared with the new one.
    for (SceneObject* at = previous; at && !IsInSubtree(entered, at);)
    {
        Deliver<IHoverExitTarget>(at, data, [&](IHoverExitTarget& h) { h.OnHoverExit(data); });
        Transform* parent = at->GetTransform().Parent();
        at = parent ? &parent->GetSceneObject() : nullptr;
    }
    // Changed between the two walks: exit handlers still find the old object here, enter handlers
    // the new one.
    data.HoverObject = entered;
    for (SceneObject* at = entered; at && !IsInSubtree(previous, at);)
    {
        Deliver<IHoverEnterTarget>(at, data, [&](IHoverEnterTarget& h) { h.OnHoverEnter(data); });
        Transform* parent = at->GetTransform().Parent();
        at = parent ? &parent->GetSceneObject() : nullptr;
    }
}

// ProcessRelease clears the press but leaves the record in the map, so the loop does not erase
// what it walks over. A drag in progress still gets its drop and its end.
void UIEventRouter::CancelPressedPointers()
{
    for (auto& [id, data] : m_Pointers)
        if (data.IsDown)
            ProcessRelease(data, false);
}
} // namespace platform
