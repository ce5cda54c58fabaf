#pragma once
// The input service: hosts report pointer, wheel, key and text events as they arrive; the frame's
// readers (the event system, the on-screen keyboard) see them in order, once per frame.
//
// Positions are screen pixels from the bottom-left, as Screen and Camera count them. Pointer ids:
// the mouse's buttons are MousePointerId (left), -2 (right) and -3 (middle); fingers are 0, 1, 2,
// ...; pointers the service makes up itself (below) start at FirstSyntheticPointerId.
//
// Frames: the first read in a frame (FrameEvents) takes everything queued since the previous
// frame's read, after asking the attached feeders (a headless script) for the frame's events.
// Events arriving later in the frame wait for the next one; events that no frame read by the end
// of the next frame are dropped, so a reader that appears later never sees stale input.
// Consecutive moves of one pointer are merged, keeping the last position.
//
// Desktop gestures: a mouse has no second finger, so a wheel turn that no scroll view takes
// becomes a two-finger gesture about the cursor, made of synthetic pointers going through the same
// events: the wheel pinches (positive steps spread the fingers), Shift + wheel rotates
// (positive: anticlockwise). With the left button held, the mouse is the first finger and one
// synthetic finger circles it. The gesture lifts its fingers a few frames after the last wheel
// step (or with the mouse button) and when the mouse moves on.
// Frame thread only: hosts report events from the loop that runs the frames, and nothing here is
// locked.

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

namespace platform
{
class Input
{
public:
    static constexpr int MousePointerId = -1;
    static constexpr int MouseRightPointerId = -2;
    static constexpr int MouseMiddlePointerId = -3;
    static constexpr int FirstSyntheticPointerId = 1000;

    enum class Key
    {
        Unknown,
        Enter,
        Escape,
        Backspace,
        Delete,
        Tab,
        Left,
        Right,
        Up,
        Down,
        Home,
        End,
        Space,
        Character // a printable key; the character comes as text input too
    };

    // Modifier bits.
    static constexpr uint32_t Shift = 1;
    static constexpr uint32_t Ctrl = 2;
    static constexpr uint32_t Alt = 4;

    struct Event
    {
        enum class Type
        {
            PointerDown,
            PointerMove,
            PointerUp,
            Wheel,
            KeyDown,
            TextInput,
            TextEditing, // IME composition in progress (Text, Cursor); empty text ends it
            FocusLost,
            FocusGained
        };
        Type Kind = Type::PointerMove;
        int PointerId = MousePointerId;
        glm::vec2 Position{0.0f};
        // Wheel steps: y positive away from the user, x positive to the right.
        glm::vec2 Scroll{0.0f};
        Key KeyCode = Key::Unknown;
        uint32_t Modifiers = 0;
        // Typed or composed text; for a Character key, the key's character.
        std::string Text;
        int Cursor = 0; // composition cursor, in code points
        bool Synthetic = false;
        // The engine frame that was running (or had just ended) when the event arrived.
        uint64_t ArrivalFrame = 0;
    };

    static Input& Instance();

    // Host side.
    void PointerDown(int pointerId, glm::vec2 position);
    void PointerMove(int pointerId, glm::vec2 position);
    void PointerUp(int pointerId, glm::vec2 position);
    void Wheel(glm::vec2 position, glm::vec2 steps, uint32_t modifiers);
    // `character`: for a Character key, the key's own character, unshifted ("z" for Ctrl+Z).
    void KeyDown(Key key, uint32_t modifiers = 0, std::string character = {});
    void TextInput(std::string utf8);
    void TextEditing(std::string utf8, int cursor);
    void FocusLost();
    void FocusGained();

    // A feeder is asked, at the start of each frame's read, for the events of frames up to that one.
    using Feeder = std::function<void(uint64_t frame)>;
    uint64_t AddFeeder(Feeder feeder);
    void RemoveFeeder(uint64_t id);

    // Reader side: the events of the current engine frame.
    const std::vector<Event>& FrameEvents();
    // Takes the queue into the frame now (FrameEvents does it on the first read of a frame).
    void BeginFrame(uint64_t frame);

    // The latest reported state (including events not yet delivered).
    bool IsPointerDown(int pointerId) const;
    glm::vec2 PointerPosition(int pointerId) const;
    glm::vec2 MousePosition() const { return m_MousePosition; }

    // Turns an unused wheel event into the desktop two-finger gesture (the event system calls it).
    void SynthesizeWheelGesture(const Event& wheel);
    bool GestureActive() const { return m_Gesture.Active; }
    // Desktop gestures whose fingers have lifted since the last Reset().
    uint64_t GesturesEnded() const { return m_GesturesEnded; }

    // Forgets everything (tests, engine restarts).
    void Reset();

    // Frames without wheel steps after which a synthetic gesture lifts its fingers.
    static constexpr uint64_t GestureQuietFrames = 12;
    // Distance of the synthetic fingers, in pixels at density 1.
    static constexpr float GestureSpan = 80.0f;
    // A wheel step pinches by this factor or rotates by this many degrees.
    static constexpr float PinchPerStep = 1.1f;
    static constexpr float DegreesPerStep = 10.0f;

private:
    Input() = default;
    void Push(Event event);
    void EndGesture();
    void MoveGestureFingers();

    struct Gesture
    {
        bool Active = false;
        bool WithMouse = false; // the held mouse is the first finger
        glm::vec2 Center{0.0f};
        float Span = 0.0f;  // distance between the fingers
        float Angle = 0.0f; // radians, of the line from the first to the second finger
        uint64_t LastStepFrame = 0;
    };

    std::vector<Event> m_Queue;
    std::vector<Event> m_Frame;
    uint64_t m_FrameNumber = 0;
    bool m_HaveFrame = false;
    std::map<int, glm::vec2> m_Down; // pointers reported down, with their positions
    glm::vec2 m_MousePosition{0.0f};
    std::map<uint64_t, Feeder> m_Feeders;
    uint64_t m_NextFeeder = 1;
    Gesture m_Gesture;
    uint64_t m_GesturesEnded = 0;
};
} // namespace platform
