/*
 * Translates SDL events into calls on the shared Input instance. Handle picks a method by event
 * type, and each one converts positions to screen pixels with a bottom-left origin before passing
 * them on. The result tells the caller whether the event was used, so window events other than
 * focus changes, unknown keys and mouse events made from touches come back false. The only state
 * kept between events is the table of fingers now down and the optional key listener.
 */
#include "platform/backends/sdl/SdlInput.h"

#include "platform/render/Screen.h"
#include "platform/ui/Input.h"

#include <SDL.h>
#include <algorithm>

namespace platform
{
namespace
{
// Each KMOD mask used here covers both the left and the right key, so the two sides are not told
// apart.
uint32_t Modifiers(uint16_t mod)
{
    uint32_t out = 0;
    if (mod & KMOD_SHIFT)
        out |= Input::Shift;
    if (mod & KMOD_CTRL)
        out |= Input::Ctrl;
    if (mod & KMOD_ALT)
        out |= Input::Alt;
    return out;
}

// Zero can stand for "no pointer" here because only MouseButton tests it; finger ids, where 0 is a
// real pointer, never come this way.
int PointerOfButton(uint8_t button)
{
    switch (button)
    {
    case SDL_BUTTON_LEFT:
        return Input::MousePointerId;
    case SDL_BUTTON_RIGHT:
        return Input::MouseRightPointerId;
    case SDL_BUTTON_MIDDLE:
        return Input::MouseMiddlePointerId;
    default:
        return 0; // other buttons are not pointers
    }
}

Input::Key KeyOf(SDL_Keycode key)
{
    switch (key)
    {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Input::Key::Enter;
    case SDLK_ESCAPE:
        return Input::Key::Escape;
    case SDLK_BACKSPACE:
        return Input::Key::Backspace;
    case SDLK_DELETE:
        return Input::Key::Delete;
    case SDLK_TAB:
        return Input::Key::Tab;
    case SDLK_LEFT:
        return Input::Key::Left;
    case SDLK_RIGHT:
        return Input::Key::Right;
    case SDLK_UP:
        return Input::Key::Up;
    case SDLK_DOWN:
        return Input::Key::Down;
    case SDLK_HOME:
        return Input::Key::Home;
    case SDLK_END:
        return Input::Key::End;
    case SDLK_SPACE:
        return Input::Key::Space;
    default:
        // SDL's keycodes for printable keys are their ASCII values, so 32 to 126 count as
        // characters. Space is matched above and never gets here.
        return key >= 32 && key < 127 ? Input::Key::Character : Input::Key::Unknown;
    }
}
} // namespace

// The half added to each coordinate aims at the middle of a window point. With an 800x600 window
// on a 1600x1200 screen both scales are 2, so (0, 0) becomes (1, 1199). If the window is not found
// or has no size, the scale stays 1.
glm::vec2 SdlInput::WindowToScreen(uint32_t windowId, float x, float y) const
{
    // Window coordinates are logical points from the top-left; the screen has drawable pixels
    // from the bottom-left.
    float sx = 1.0f, sy = 1.0f;
    if (SDL_Window* window = SDL_GetWindowFromID(windowId))
    {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        if (w > 0 && h > 0)
        {
            sx = static_cast<float>(Screen::Width()) / static_cast<float>(w);
            sy = static_cast<float>(Screen::Height()) / static_cast<float>(h);
        }
    }
    return {(x + 0.5f) * sx, static_cast<float>(Screen::Height()) - (y + 0.5f) * sy};
}

// The finger must not be in the table yet, or its old id would be overwritten; Finger erases a
// repeated one first. With ids 0 and 1 held and 0 lifted, the next finger gets 0 again.
int SdlInput::FingerDown(int64_t finger)
{
    // The lowest id no finger holds: two fingers are 0 and 1 however often they were lifted.
    int id = 0;
    while (std::any_of(m_Fingers.begin(), m_Fingers.end(),
                       [&](const auto& entry) { return entry.second == id; }))
        ++id;
    m_Fingers[finger] = id;
    return id;
}

bool SdlInput::Handle(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_MOUSEMOTION:
        return MouseMoved(event.motion);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return MouseButton(event.button);
    case SDL_MOUSEWHEEL:
        return WheelTurned(event.wheel);
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        return Finger(event.tfinger);
    case SDL_TEXTINPUT:
        Input::Instance().TextInput(event.text.text);
        return true;
    case SDL_TEXTEDITING:
        Input::Instance().TextEditing(event.edit.text, event.edit.start);
        return true;
    // Only presses are handled; a key release falls through to the default and returns false.
    case SDL_KEYDOWN:
        return KeyPressed(event.key);
    case SDL_WINDOWEVENT:
        return WindowFocus(event.window);
    default:
        return false;
    }
}

bool SdlInput::MouseMoved(const SDL_MouseMotionEvent& motion)
{
    if (motion.which == SDL_TOUCH_MOUSEID)
        return false;
    Input& input = Input::Instance();
    const glm::vec2 position =
        WindowToScreen(motion.windowID, static_cast<float>(motion.x), static_cast<float>(motion.y));
    // The left button's pointer moves even with no button held, while the right and middle ones
    // follow only during their own press.
    input.PointerMove(Input::MousePointerId, position);
    if (motion.state & SDL_BUTTON_RMASK)
        input.PointerMove(Input::MouseRightPointerId, position);
    if (motion.state & SDL_BUTTON_MMASK)
        input.PointerMove(Input::MouseMiddlePointerId, position);
    return true;
}

bool SdlInput::MouseButton(const SDL_MouseButtonEvent& button)
{
    const int pointer = PointerOfButton(button.button);
    if (button.which == SDL_TOUCH_MOUSEID || pointer == 0)
        return false;
    const glm::vec2 position =
        WindowToScreen(button.windowID, static_cast<float>(button.x), static_cast<float>(button.y));
    if (button.type == SDL_MOUSEBUTTONDOWN)
        Input::Instance().PointerDown(pointer, position);
    else
        Input::Instance().PointerUp(pointer, position);
    return true;
}

bool SdlInput::WheelTurned(const SDL_MouseWheelEvent& wheel)
{
    if (wheel.which == SDL_TOUCH_MOUSEID)
        return false;
    // The precise values keep the fractions of a turn that smooth-scrolling devices report.
    float x = wheel.preciseX, y = wheel.preciseY;
    // A flipped direction means the system has reversed the values, so negating them gives Input
    // the same sign for the same physical turn.
    if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
    {
        x = -x;
        y = -y;
    }
    // The wheel turns where the mouse is; its modifiers make it the desktop's pinch and rotate.
    int mx = 0, my = 0;
    SDL_GetMouseState(&mx, &my);
    Input::Instance().Wheel(WindowToScreen(wheel.windowID, static_cast<float>(mx), static_cast<float>(my)),
                            {x, y}, Modifiers(static_cast<uint16_t>(SDL_GetModState())));
    return true;
}

bool SdlInput::Finger(const SDL_TouchFingerEvent& touch)
{
    Input& input = Input::Instance();
    // Touch positions run from 0 to 1 from the top, so y is turned over: 0.25 on a 1200-pixel-high
    // screen becomes 900.
    const glm::vec2 position{touch.x * static_cast<float>(Screen::Width()),
                             (1.0f - touch.y) * static_cast<float>(Screen::Height())};
    const int64_t finger = touch.fingerId;
    if (touch.type == SDL_FINGERDOWN)
    {
        // A finger SDL reports down twice is lifted first, so no pointer is left hanging.
        if (auto it = m_Fingers.find(finger); it != m_Fingers.end())
        {
            input.PointerUp(it->second, position);
            m_Fingers.erase(it);
        }
        input.PointerDown(FingerDown(finger), position);
        return true;
    }
    auto it = m_Fingers.find(finger);
    // A move or lift of a finger with no recorded press has no pointer to act on and is dropped.
    if (it == m_Fingers.end())
        return false;
    if (touch.type == SDL_FINGERMOTION)
        input.PointerMove(it->second, position);
    else
    {
        // The id is read from the entry before erasing it; the erase is what frees the id for the
        // next finger.
        input.PointerUp(it->second, position);
        m_Fingers.erase(it);
    }
    return true;
}

bool SdlInput::KeyPressed(const SDL_KeyboardEvent& press)
{
    const Input::Key key = KeyOf(press.keysym.sym);
    if (key == Input::Key::Unknown)
        return false;
    // The cast is sound because KeyOf gives Character only for codes below 127. The keycode
    // ignores Shift, so Shift+A arrives as "a" with the Shift modifier; typed text comes
    // separately through SDL_TEXTINPUT.
    const std::string character =
        key == Input::Key::Character ? std::string(1, static_cast<char>(press.keysym.sym)) : std::string();
    Input::Instance().KeyDown(key, Modifiers(press.keysym.mod), character);
    // Repeats of a held key still reach Input above; only the listener skips them. It runs after
    // Input has handled the press.
    if (m_KeyListener && press.repeat == 0)
        m_KeyListener(key, character);
    return true;
}

// Focus changes are the only window events taken here; false leaves others, such as a resize, to
// the caller.
bool SdlInput::WindowFocus(const SDL_WindowEvent& window)
{
    if (window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        Input::Instance().FocusLost();
    else if (window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
        Input::Instance().FocusGained();
    else
        return false;
    return true;
}
} // namespace platform
