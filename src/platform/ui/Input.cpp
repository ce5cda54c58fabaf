/*
 * Queues the events a host reports and hands them to readers as one list per frame, while keeping
 * the latest pointer positions in m_Down and m_MousePosition. The report methods update that state
 * at once and go through Push, which stamps and merges; BeginFrame runs the feeders, closes a
 * rested wheel gesture and moves the queue into m_Frame. Wheel steps given to
 * SynthesizeWheelGesture drive made-up fingers whose events enter the same queue, marked
 * Synthetic.
 */
#include "platform/ui/Input.h"

#include "platform/device/Log.h"
#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"

#include <algorithm>
#include <cmath>

namespace platform
{
namespace
{
// A frame that is never read (no event system in the scene) must not let the queue grow forever.
constexpr size_t MaxQueued = 8192;

// The two made-up fingers. A gesture with the held mouse uses the second one and leaves the first
// finger's part to the mouse.
constexpr int GestureFirst = Input::FirstSyntheticPointerId;
constexpr int GestureSecond = Input::FirstSyntheticPointerId + 1;
} // namespace

Input& Input::Instance()
{
    static Input input;
    return input;
}

// m_NextFeeder keeps counting, so an id from before the reset cannot remove a feeder added after
// it.
void Input::Reset()
{
    m_Queue.clear();
    m_Frame.clear();
    m_FrameNumber = 0;
    m_HaveFrame = false;
    m_Down.clear();
    m_MousePosition = {0.0f, 0.0f};
    m_Feeders.clear();
    m_Gesture = {};
    m_GesturesEnded = 0;
}

void Input::Push(Event event)
{
    event.ArrivalFrame = Engine::Exists() ? Engine::Current().FrameCount() : m_FrameNumber;
    if (event.Kind == Event::Type::PointerMove && !m_Queue.empty())
    {
        // Only the newest queued event is a candidate for merging: a press, a key or another
        // pointer's move in between keeps two moves apart, so readers see the order in which
        // things were reported.
        Event& last = m_Queue.back();
        if (last.Kind == Event::Type::PointerMove && last.PointerId == event.PointerId &&
            last.Synthetic == event.Synthetic)
        {
            last.Position = event.Position;
            last.Modifiers = event.Modifiers;
            return;
        }
    }
    if (m_Queue.size() >= MaxQueued)
    {
        Log().warn("input: {} events were never read; dropping the oldest half", m_Queue.size());
        m_Queue.erase(m_Queue.begin(), m_Queue.begin() + static_cast<std::ptrdiff_t>(MaxQueued / 2));
    }
    m_Queue.push_back(std::move(event));
}

void Input::PointerDown(int pointerId, glm::vec2 position)
{
    if (pointerId == MousePointerId)
    {
        // Pressing the mouse ends a free gesture; its fingers lift first.
        if (m_Gesture.Active && !m_Gesture.WithMouse)
            EndGesture();
        m_MousePosition = position;
    }
    m_Down[pointerId] = position;
    Event event;
    event.Kind = Event::Type::PointerDown;
    event.PointerId = pointerId;
    event.Position = position;
    Push(std::move(event));
}

void Input::PointerMove(int pointerId, glm::vec2 position)
{
    bool moveGesture = false;
    if (pointerId == MousePointerId)
    {
        // Taken before m_MousePosition is overwritten, since the gesture's centre moves by the
        // same amount.
        const glm::vec2 delta = position - m_MousePosition;
        m_MousePosition = position;
        if (m_Gesture.Active)
        {
            if (m_Gesture.WithMouse)
            {
                // The held mouse carries the second finger along.
                m_Gesture.Center += delta;
                moveGesture = true;
            }
            else if (glm::length(position - m_Gesture.Center) > 4.0f * Screen::Density())
                EndGesture();
        }
    }
    if (auto it = m_Down.find(pointerId); it != m_Down.end())
        it->second = position;
    Event event;
    event.Kind = Event::Type::PointerMove;
    event.PointerId = pointerId;
    event.Position = position;
    Push(std::move(event));
    if (moveGesture)
        MoveGestureFingers();
}

void Input::PointerUp(int pointerId, glm::vec2 position)
{
    if (pointerId == MousePointerId)
    {
        m_MousePosition = position;
        // The synthetic finger lifts before the mouse's own release is queued.
        if (m_Gesture.Active && m_Gesture.WithMouse)
            EndGesture();
    }
    m_Down.erase(pointerId);
    Event event;
    event.Kind = Event::Type::PointerUp;
    event.PointerId = pointerId;
    event.Position = position;
    Push(std::move(event));
}

void Input::Wheel(glm::vec2 position, glm::vec2 steps, uint32_t modifiers)
{
    m_MousePosition = position;
    Event event;
    event.Kind = Event::Type::Wheel;
    event.Position = position;
    event.Scroll = steps;
    event.Modifiers = modifiers;
    Push(std::move(event));
}

void Input::KeyDown(Key key, uint32_t modifiers, std::string character)
{
    Event event;
    event.Kind = Event::Type::KeyDown;
    event.KeyCode = key;
    event.Modifiers = modifiers;
    if (key == Key::Character)
        event.Text = std::move(character);
    Push(std::move(event));
}

void Input::TextInput(std::string utf8)
{
    Event event;
    event.Kind = Event::Type::TextInput;
    event.Text = std::move(utf8);
    Push(std::move(event));
}

void Input::TextEditing(std::string utf8, int cursor)
{
    Event event;
    event.Kind = Event::Type::TextEditing;
    event.Text = std::move(utf8);
    event.Cursor = cursor;
    Push(std::move(event));
}

void Input::FocusLost()
{
    Event event;
    event.Kind = Event::Type::FocusLost;
    Push(std::move(event));
}

void Input::FocusGained()
{
    Event event;
    event.Kind = Event::Type::FocusGained;
    Push(std::move(event));
}

uint64_t Input::AddFeeder(Feeder feeder)
{
    const uint64_t id = m_NextFeeder++;
    m_Feeders.emplace(id, std::move(feeder));
    return id;
}

void Input::RemoveFeeder(uint64_t id)
{
    m_Feeders.erase(id);
}

void Input::BeginFrame(uint64_t frame)
{
    if (m_HaveFrame && frame == m_FrameNumber)
        return;
    // The frame is recorded before the feeders run, so a feeder that asks for this frame's events
    // returns at the check above instead of starting the read again.
    m_FrameNumber = frame;
    m_HaveFrame = true;
    const std::map<uint64_t, Feeder> feeders = m_Feeders; // a feeder may detach itself
    for (const auto& [id, feeder] : feeders)
        feeder(frame);
    // Runs before the queue is taken, so the lifted fingers arrive in this frame. With the last
    // wheel step in frame 100 the gesture ends at frame 113.
    if (m_Gesture.Active && !m_Gesture.WithMouse && frame > m_Gesture.LastStepFrame + GestureQuietFrames)
        EndGesture();
    m_Frame.clear();
    // An event that arrived in frame 10 is delivered by a read at frame 10 or 11; a read at frame
    // 12 discards it, as 10 + 1 is less than 12.
    for (Event& event : m_Queue)
        if (event.ArrivalFrame + 1 >= frame)
            m_Frame.push_back(std::move(event));
    m_Queue.clear();
}

const std::vector<Input::Event>& Input::FrameEvents()
{
    BeginFrame(Engine::Exists() ? Engine::Current().FrameCount() : m_FrameNumber);
    return m_Frame;
}

bool Input::IsPointerDown(int pointerId) const
{
    return m_Down.contains(pointerId);
}

// A pointer that is not down has no stored position: the mouse falls back to its last reported
// one, other pointers to zero.
glm::vec2 Input::PointerPosition(int pointerId) const
{
    if (auto it = m_Down.find(pointerId); it != m_Down.end())
        return it->second;
    return pointerId == MousePointerId ? m_MousePosition : glm::vec2(0.0f);
}

void Input::MoveGestureFingers()
{
    const glm::vec2 direction{std::cos(m_Gesture.Angle), std::sin(m_Gesture.Angle)};
    auto move = [this](int id, glm::vec2 position)
    {
        m_Down[id] = position;
        Event event;
        event.Kind = Event::Type::PointerMove;
        event.PointerId = id;
        event.Position = position;
        event.Synthetic = true;
        Push(std::move(event));
    };
    // The mouse is one finger, so the other sits a full span away from it. Free fingers sit half a
    // span either side of the centre, 40 pixels each way for a span of 80.
    if (m_Gesture.WithMouse)
        move(GestureSecond, m_Gesture.Center + direction * m_Gesture.Span);
    else
    {
        move(GestureFirst, m_Gesture.Center - direction * (m_Gesture.Span * 0.5f));
        move(GestureSecond, m_Gesture.Center + direction * (m_Gesture.Span * 0.5f));
    }
}

void Input::SynthesizeWheelGesture(const Event& wheel)
{
    // Vertical steps win; horizontal ones count when there are none.
    const float steps = wheel.Scroll.y != 0.0f ? wheel.Scroll.y : wheel.Scroll.x;
    if (steps == 0.0f || !std::isfinite(steps))
        return;
    if (!m_Gesture.Active)
    {
        m_Gesture.Active = true;
        // The mode is fixed when the gesture starts: pressing the mouse in a free gesture, or
        // releasing it in a held one, ends the gesture rather than switching it.
        m_Gesture.WithMouse = IsPointerDown(MousePointerId);
        m_Gesture.Center = m_Gesture.WithMouse ? PointerPosition(MousePointerId) : wheel.Position;
        m_Gesture.Span = GestureSpan * std::max(0.25f, Screen::Density());
        m_Gesture.Angle = 0.0f;
        const glm::vec2 direction{1.0f, 0.0f};
        // The fingers land at the starting span before this wheel step is applied, so a reader
        // sees a press first and the change as a move.
        auto down = [this](int id, glm::vec2 position)
        {
            m_Down[id] = position;
            Event event;
            event.Kind = Event::Type::PointerDown;
            event.PointerId = id;
            event.Position = position;
            event.Synthetic = true;
            Push(std::move(event));
        };
        if (m_Gesture.WithMouse)
            down(GestureSecond, m_Gesture.Center + direction * m_Gesture.Span);
        else
        {
            down(GestureFirst, m_Gesture.Center - direction * (m_Gesture.Span * 0.5f));
            down(GestureSecond, m_Gesture.Center + direction * (m_Gesture.Span * 0.5f));
        }
    }
    if ((wheel.Modifiers & Shift) != 0)
        m_Gesture.Angle += glm::radians(DegreesPerStep * steps);
    else
    {
        // One step turns a span of 80 into 88, one step back into about 72.7. The upper limit is
        // kept at 8 or more because std::clamp needs its bounds in order.
        const float largest = 4.0f * static_cast<float>(std::max(Screen::Width(), Screen::Height()));
        m_Gesture.Span =
            std::clamp(m_Gesture.Span * std::pow(PinchPerStep, steps), 8.0f, std::max(8.0f, largest));
    }
    m_Gesture.LastStepFrame = m_FrameNumber;
    MoveGestureFingers();
}

void Input::EndGesture()
{
    if (!m_Gesture.Active)
        return;
    m_Gesture.Active = false;
    auto up = [this](int id)
    {
        if (auto it = m_Down.find(id); it != m_Down.end())
        {
            Event event;
            event.Kind = Event::Type::PointerUp;
            event.PointerId = id;
            event.Position = it->second;
            event.Synthetic = true;
            m_Down.erase(it);
            Push(std::move(event));
        }
    };
    up(GestureSecond);
    up(GestureFirst);
    // Counted once the lifts are queued. A script's gesture wait compares this counter with the
    // number it has already taken.
    ++m_GesturesEnded;
}
} // namespace platform
