/*
 * Moves a content rectangle inside a view on drags, wheel turns and direct requests, and lets it
 * glide or spring back frame by frame. User-driven moves follow one path: UpdateBounds refreshes
 * the cached boxes in the view's local space, CalculateOffset tells how far a proposed position
 * overshoots, and SetContentAnchoredPosition writes the result on the enabled axes. The drag
 * handlers keep a start point and a dragging flag. OnLateUpdate measures the speed while that flag
 * is set, spends it once the flag clears, and reports changes through ValueChanged.
 */
#include "platform/ui/ScrollRect.h"

#include "platform/scene/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Input.h"
#include "platform/ui/PointerEvent.h"
#include "platform/ui/RectGeometry.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace platform
{
namespace
{
// Critically damped spring towards `target` over about `smoothTime` seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime)
{
    if (deltaTime <= 0.0f)
        return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates exp(-x) by a polynomial and stays between 0 and 1 for positive x, so a long
    // frame cannot make the spring blow up. For x = 1 it gives 1 / 2.715 = 0.368.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // True when the step reached or passed the target, from either side. Landing on it with zero
    // speed prevents swinging around it.
    if ((target - current > 0.0f) == (output > target))
    {
        output = target;
        velocity = 0.0f;
    }
    return output;
}

// How far the content follows a pull beyond its edge: less and less the further it goes.
float RubberDelta(float overStretching, float viewSize)
{
    if (viewSize <= 0.0f)
        return 0.0f;
    // The result approaches viewSize but stays below it. A pull of 100 in a view of 200 gives (1 -
    // 1 / 1.275) * 200, about 43, with the sign of the pull.
    return (1.0f - 1.0f / (std::abs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize *
           (overStretching < 0.0f ? -1.0f : 1.0f);
}
} // namespace

RectTransform* ScrollRect::ViewRect() const
{
    if (RectTransform* viewport = Viewport.Get())
        return viewport;
    return GetRectTransform();
}

// Const because it only refreshes the mutable caches. The cached boxes go stale when either
// rectangle moves, so callers run it before they read them.
void ScrollRect::UpdateBounds() const
{
    const RectTransform* view = ViewRect();
    const RectTransform* content = Content.Get();
    if (!view)
        return;
    const Rect viewRect = view->GetRect();
    m_ViewBounds = {viewRect.Min(), viewRect.Max()};
    if (!content)
    {
        // With equal boxes nothing is hidden and no offset arises.
        m_ContentBounds = m_ViewBounds;
        return;
    }
    std::array<glm::vec3, 4> corners;
    content->GetWorldCorners(corners);
    glm::vec2 min{std::numeric_limits<float>::max()}, max{std::numeric_limits<float>::lowest()};
    for (const glm::vec3& corner : corners)
    {
        // Going through world corners takes the content's own scale and rotation into account; the
        // result is the upright box around them in view space.
        const glm::vec3 local = view->GetTransform().InverseTransformPoint(corner);
        min = glm::min(min, glm::vec2(local));
        max = glm::max(max, glm::vec2(local));
    }
    glm::vec2 size = max - min;
    glm::vec2 center = (min + max) * 0.5f;
    const glm::vec2 excess = m_ViewBounds.Size() - size;
    const glm::vec2 pivot = content->Pivot();
    for (int axis = 0; axis < 2; ++axis)
        if (excess[axis] > 0.0f)
        {
            // Grows the box about the content's pivot, so small content rests against the matching
            // edge. In a view from 0 to 100, content from 60 to 100 with pivot 1 has excess 60:
            // its center goes from 80 to 50 and the box becomes 0 to 100.
            center[axis] -= excess[axis] * (pivot[axis] - 0.5f);
            size[axis] = m_ViewBounds.Size()[axis];
        }
    m_ContentBounds = {center - size * 0.5f, center + size * 0.5f};
}

glm::vec2 ScrollRect::CalculateOffset(glm::vec2 delta) const
{
    glm::vec2 offset{0.0f};
    if (Beyond == Overscroll::Free)
        return offset;
    const bool enabled[2] = {Horizontal, Vertical};
    for (int axis = 0; axis < 2; ++axis)
    {
        if (!enabled[axis])
            continue;
        const float min = m_ContentBounds.Min[axis] + delta[axis];
        const float max = m_ContentBounds.Max[axis] + delta[axis];
        const float minOffset = m_ViewBounds.Min[axis] - min;
        const float maxOffset = m_ViewBounds.Max[axis] - max;
        // A negative minOffset means the content's left or bottom edge has come inside the view.
        // With a view from 0 to 100, content from -50 to 150 and a delta of 60, that edge lands at
        // 10 and the offset is -10. Both edges cannot be inside at once, because UpdateBounds
        // makes the content box at least view-sized. The small tolerance keeps rounding errors
        // from counting as overshoot.
        if (minOffset < -0.001f)
            offset[axis] = minOffset;
        else if (maxOffset > 0.001f)
            offset[axis] = maxOffset;
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(glm::vec2 position)
{
    RectTransform* content = Content.Get();
    if (!content)
        return;
    const glm::vec2 current = content->AnchoredPosition();
    if (!Horizontal)
        position.x = current.x;
    if (!Vertical)
        position.y = current.y;
    if (position != current)
    {
        content->SetAnchoredPosition(position);
        // Keeps the cached boxes in step with the position just written.
        UpdateBounds();
    }
}

glm::vec2 ScrollRect::ScrollFraction() const
{
    UpdateBounds();
    glm::vec2 result{0.0f};
    for (int axis = 0; axis < 2; ++axis)
    {
        const float hidden = m_ContentBounds.Size()[axis] - m_ViewBounds.Size()[axis];
        // Nothing is hidden, so dividing would fail; the answer is one end or the other.
        if (hidden <= 0.0f)
            result[axis] = m_ViewBounds.Min[axis] > m_ContentBounds.Min[axis] ? 1.0f : 0.0f;
        else
            result[axis] = (m_ViewBounds.Min[axis] - m_ContentBounds.Min[axis]) / hidden;
    }
    return result;
}

void ScrollRect::SetScrollFraction(glm::vec2 position)
{
    SetScrollFractionOnAxis(position.x, 0);
    SetScrollFractionOnAxis(position.y, 1);
}

// Writes the position directly, so it also works on an axis whose user scrolling is switched off.
// The value is not limited to 0 to 1 here.
void ScrollRect::SetScrollFractionOnAxis(float value, int axis)
{
    RectTransform* content = Content.Get();
    if (!content)
        return;
    // The content may just have been filled: its size must be laid out first.
    Canvas::ForceUpdateCanvases();
    UpdateBounds();
    const float hidden = m_ContentBounds.Size()[axis] - m_ViewBounds.Size()[axis];
    // The inverse of ScrollFraction. With 100 hidden, a view starting at 0 and a value of 0.25,
    // the content's lower edge belongs at -25; if it is at -50 now, the content moves by +25.
    const float wantedMin = m_ViewBounds.Min[axis] - value * hidden;
    glm::vec2 anchored = content->AnchoredPosition();
    const float moved = anchored[axis] + wantedMin - m_ContentBounds.Min[axis];
    // A move of 0.01 or less is skipped, and then the glide speed is left alone too.
    if (std::abs(moved - anchored[axis]) > 0.01f)
    {
        anchored[axis] = moved;
        content->SetAnchoredPosition(anchored);
        m_Velocity[axis] = 0.0f;
        UpdateBounds();
    }
}

void ScrollRect::ScrollIntoView(const RectTransform& target)
{
    RectTransform* content = Content.Get();
    const RectTransform* view = ViewRect();
    if (!content || !view)
        return;
    Canvas::ForceUpdateCanvases();
    UpdateBounds();
    std::array<glm::vec3, 4> corners;
    target.GetWorldCorners(corners);
    glm::vec2 min{std::numeric_limits<float>::max()}, max{std::numeric_limits<float>::lowest()};
    for (const glm::vec3& corner : corners)
    {
        const glm::vec2 local{view->GetTransform().InverseTransformPoint(corner)};
        min = glm::min(min, local);
        max = glm::max(max, local);
    }
    glm::vec2 delta{0.0f};
    const bool enabled[2] = {Horizontal, Vertical};
    for (int axis = 0; axis < 2; ++axis)
    {
        if (!enabled[axis])
            continue;
        // The left or bottom side is tested first, so it wins when the target sticks out on both.
        // In a view from 0 to 100, a target from 120 to 150 gives a delta of -50.
        if (min[axis] < m_ViewBounds.Min[axis])
            delta[axis] = m_ViewBounds.Min[axis] - min[axis];
        else if (max[axis] > m_ViewBounds.Max[axis])
            delta[axis] = m_ViewBounds.Max[axis] - max[axis];
    }
    if (delta == glm::vec2(0.0f))
        return;
    // Leftover speed would carry the target out of view again.
    StopGliding();
    glm::vec2 position = content->AnchoredPosition() + delta;
    if (Beyond != Overscroll::Free)
        position += CalculateOffset(position - content->AnchoredPosition());
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnDragArmed(PointerEvent& pointerEvent)
{
    if (pointerEvent.Button == PointerEvent::MouseButton::Left)
        m_Velocity = {0.0f, 0.0f};
}

void ScrollRect::OnDragStart(PointerEvent& pointerEvent)
{
    const RectTransform* view = ViewRect();
    if (pointerEvent.Button != PointerEvent::MouseButton::Left || !IsActiveAndEnabled() || !view || !Content)
        return;
    UpdateBounds();
    m_PointerStartLocal = {0.0f, 0.0f};
    // From the press, not from where the threshold was passed: the touched point stays under the finger.
    RectGeometry::ScreenPointToLocalPointInRectangle(*view, pointerEvent.PressedAt,
                                                     pointerEvent.PressCamera(), m_PointerStartLocal);
    // Together with m_PointerStartLocal this is the fixed reference for the whole drag; OnDragMove
    // works from the pair instead of adding up small steps.
    m_ContentStartPosition = Content->AnchoredPosition();
    m_Dragging = true;
}

void ScrollRect::OnDragMove(PointerEvent& pointerEvent)
{
    const RectTransform* view = ViewRect();
    if (!m_Dragging || pointerEvent.Button != PointerEvent::MouseButton::Left || !IsActiveAndEnabled() ||
        !view || !Content)
        return;
    glm::vec2 local;
    if (!RectGeometry::ScreenPointToLocalPointInRectangle(*view, pointerEvent.Position,
                                                          pointerEvent.PressCamera(), local))
        return;
    UpdateBounds();
    glm::vec2 position = m_ContentStartPosition + (local - m_PointerStartLocal);
    const glm::vec2 offset = CalculateOffset(position - Content->AnchoredPosition());
    // Puts the content back at the edge first; SpringBack then lets a damped part of the overshoot
    // through. Pulled 100 too far in a view of 200, the offset is -100 and subtracting RubberDelta
    // leaves the content about 43 past the edge.
    position += offset;
    if (Beyond == Overscroll::SpringBack)
        for (int axis = 0; axis < 2; ++axis)
            if (offset[axis] != 0.0f)
                position[axis] -= RubberDelta(offset[axis], m_ViewBounds.Size()[axis]);
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnDragEnd(PointerEvent& pointerEvent)
{
    // The speed is kept, so OnLateUpdate can go on with a glide or spring.
    if (pointerEvent.Button == PointerEvent::MouseButton::Left)
        m_Dragging = false;
}

void ScrollRect::OnWheel(PointerEvent& pointerEvent)
{
    if (!IsActiveAndEnabled() || !Content)
        return;
    UpdateBounds();
    // Content motion per step. The wheel turned towards the user, or tilted right, moves on to what
    // comes next: below in a vertical view, to the right in a horizontal one (the content moves up
    // or left). A view that scrolls one way only takes either turn of the wheel for that way.
    const glm::vec2 wheel = pointerEvent.WheelDelta;
    const bool shift = (pointerEvent.Modifiers & Input::Shift) != 0;
    glm::vec2 delta{-wheel.x, -wheel.y};
    if (Horizontal && (!Vertical || shift) && wheel.y != 0.0f)
        delta = {wheel.y, 0.0f};
    else if (Vertical && !Horizontal && wheel.y == 0.0f)
        delta = {0.0f, wheel.x};
    glm::vec2 position = Content->AnchoredPosition() + delta * WheelStep;
    // SpringBack is held at the edge here just like Stop: the wheel has no rubber stretch.
    if (Beyond != Overscroll::Free)
        position += CalculateOffset(position - Content->AnchoredPosition());
    SetContentAnchoredPosition(position);
    pointerEvent.MarkHandled();
}

void ScrollRect::OnDisable()
{
    // A drag flag left set would keep OnLateUpdate from gliding or springing after the view is
    // enabled again.
    m_Dragging = false;
    m_Velocity = {0.0f, 0.0f};
}

void ScrollRect::OnLateUpdate()
{
    RectTransform* content = Content.Get();
    if (!content)
        return;
    const float dt = Engine::Exists() ? Engine::Current().DeltaTime() : 0.0f;
    UpdateBounds();
    // A zero delta asks how far the content is out of bounds right now.
    const glm::vec2 offset = CalculateOffset({0.0f, 0.0f});
    if (!m_Dragging && dt > 0.0f && (offset != glm::vec2(0.0f) || m_Velocity != glm::vec2(0.0f)))
    {
        glm::vec2 position = content->AnchoredPosition();
        for (int axis = 0; axis < 2; ++axis)
        {
            if (Beyond == Overscroll::SpringBack && offset[axis] != 0.0f)
            {
                float speed = m_Velocity[axis];
                position[axis] =
                    SmoothDamp(position[axis], position[axis] + offset[axis], speed, SpringSeconds, dt);
                // Speeds under one unit per second count as rest, which lets the movement come to
                // an end.
                if (std::abs(speed) < 1.0f)
                    speed = 0.0f;
                m_Velocity[axis] = speed;
            }
            else if (Glides)
            {
                // Raising to the power of dt makes the slowdown independent of the frame rate: at
                // 0.135, a speed of 100 drops to 13.5 after one second however many frames that
                // took.
                m_Velocity[axis] *= std::pow(GlideSpeedKept, dt);
                if (std::abs(m_Velocity[axis]) < 1.0f)
                    m_Velocity[axis] = 0.0f;
                position[axis] += m_Velocity[axis] * dt;
            }
            else
                m_Velocity[axis] = 0.0f;
        }
        if (Beyond == Overscroll::Stop)
            position += CalculateOffset(position - content->AnchoredPosition());
        SetContentAnchoredPosition(position);
    }
    if (m_Dragging && Glides && dt > 0.0f)
    {
        // Needs m_PrevPosition from the previous pass, so it must run before the update below.
        const glm::vec2 measured = (content->AnchoredPosition() - m_PrevPosition) / dt;
        // Blends towards the measured speed, by a fifth in a frame of 0.02 seconds, so one jerky
        // frame hardly counts. Holding the pointer still lets the speed fade before release. The
        // cap at 1 prevents overshooting in long frames.
        m_Velocity += (measured - m_Velocity) * std::min(1.0f, dt * 10.0f);
    }
    const glm::vec2 position = content->AnchoredPosition();
    if (!m_HavePrev || !(m_ViewBounds == m_PrevViewBounds) || !(m_ContentBounds == m_PrevContentBounds) ||
        position != m_PrevPosition)
    {
        // The first pass only records a baseline and raises no event.
        const bool first = !m_HavePrev;
        m_PrevPosition = position;
        m_PrevViewBounds = m_ViewBounds;
        m_PrevContentBounds = m_ContentBounds;
        m_HavePrev = true;
        // Raised after the new state is stored, so a handler that moves the content causes another
        // event in the next pass.
        if (!first)
            ValueChanged.Raise(ScrollFraction());
    }
}
} // namespace platform
