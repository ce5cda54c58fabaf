/*
 * Translates one SDL event at a time into calls on the shared Input object and answers whether the
 * event was used. Handle drops what is not input, picks a pointer id and converts positions to
 * screen pixels counted from the bottom left. Mouse ids are fixed by button, while a finger's id
 * lives in m_Fingers from touch to lift, so its motion and lift count only after its touch.
 */
#include "platform/ui/SdlInput.h"

#include "platform/render/Screen.h"
#include "platform/ui/Input.h"

#include <SDL.h>
#include <algorithm>

namespace platform
{
namespace
{
// Each KMOD mask covers the left and the right key, so either side sets the flag. Lock keys are
// dropped: left Shift with Caps Lock on gives just Input::Shift.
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

// Handle takes 0 to mean no pointer, so the mouse ids must not be 0. Finger ids do start at 0 but
// never pass through here.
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
        // In this range SDL's keycode is the ASCII code of the unshifted character: the A key
        // gives 97, a Character, with or without Shift. Function keys have far larger codes and
        // come out Unknown.
        return key >= 32 && key < 127 ? Input::Key::Character : Input::Key::Unknown;
    }
}
} // namespace

glm::vec2 SdlInput::WindowToScreen(uint32_t windowId, float x, float y) const
{
    // Window coordinates are logical points from the top-left; the screen has drawable pixels
    // from the bottom-left.
    float sx = 1.0f, sy = 1.0f;
    // An unknown window, or one without a size, leaves the scale at 1, which also avoids a
    // division by zero.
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
    // The half aims at the middle of the point. With an 800 by 600 window on a 1600 by 1200 screen
    // the scale is 2, so point (0, 0) becomes (1, 1199).
    return {(x + 0.5f) * sx, static_cast<float>(Screen::Height()) - (y + 0.5f) * sy};
}

int SdlInput::FingerDown(int64_t finger)
{
    // The lowest id no finger holds: two fingers are 0 and 1 however often they were lifted.
    int id = 0;
    // With 0 and 2 held the search stops at 1. A lifted finger must leave m_Fingers before its id
    // can be given out again.
    while (std::any_of(m_Fingers.begin(), m_Fingers.end(),
                       [&](const auto& entry) { return entry.second == id; }))
        ++id;
    m_Fingers[finger] = id;
    return id;
}

bool SdlInput::Handle(const SDL_Event& event)
{
    Input& input = Input::Instance();
    switch (event.type)
    {
    case SDL_MOUSEMOTION:
    {
        if (event.motion.which == SDL_TOUCH_MOUSEID)
            return false;
        const glm::vec2 position = WindowToScreen(event.motion.windowID, static_cast<float>(event.motion.x),
                                                  static_cast<float>(event.motion.y));
        // This pointer moves even with no button down; the right and middle ones move only while
        // their button is held.
        input.PointerMove(Input::MousePointerId, position);
        if (event.motion.state & SDL_BUTTON_RMASK)
            input.PointerMove(Input::MouseRightPointerId, position);
        if (event.motion.state & SDL_BUTTON_MMASK)
            input.PointerMove(Input::MouseMiddlePointerId, position);
        return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    {
        const int pointer = PointerOfButton(event.button.button);
        if (event.button.which == SDL_TOUCH_MOUSEID || pointer == 0)
            return false;
        const glm::vec2 position = WindowToScreen(event.button.windowID, static_cast<float>(event.button.x),
                                                  static_cast<float>(event.button.y));
        if (event.type == SDL_MOUSEBUTTONDOWN)
            input.PointerDown(pointer, position);
        else
            input.PointerUp(pointer, position);
        return true;
    }
    case SDL_MOUSEWHEEL:
    {
        if (event.wheel.which == SDL_TOUCH_MOUSEID)
            return false;
        float x = event.wheel.preciseX, y = event.wheel.preciseY;
        // SDL negates the values under flipped scrolling. Negating them again gives Input one sign
        // convention: a flipped y of -1 arrives as 1.
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
        {
            x = -x;
            y = -y;
        }
        int mx = 0, my = 0;
        // The wheel event carries no modifiers, so they are read from SDL's current state, as the
        // mouse position is.
        SDL_GetMouseState(&mx, &my);
        input.Wheel(WindowToScreen(event.wheel.windowID, static_cast<float>(mx), static_cast<float>(my)),
                    {x, y}, Modifiers(static_cast<uint16_t>(SDL_GetModState())));
        return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
    {
        // Touch positions are shares of the window from the top left, so y is turned over: 0.25 on
        // a screen 1000 pixels high becomes 750.
        const glm::vec2 position{event.tfinger.x * static_cast<float>(Screen::Width()),
                                 (1.0f - event.tfinger.y) * static_cast<float>(Screen::Height())};
        const int64_t finger = event.tfinger.fingerId;
        if (event.type == SDL_FINGERDOWN)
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
        // A finger not seen going down has no pointer to move or lift.
        if (it == m_Fingers.end())
            return false;
        if (event.type == SDL_FINGERMOTION)
            input.PointerMove(it->second, position);
        else
        {
            // The id is read from the entry, so the erase has to come second.
            input.PointerUp(it->second, position);
            m_Fingers.erase(it);
        }
        return true;
    }
    case SDL_TEXTINPUT:
        input.TextInput(event.text.text);
        return true;
    case SDL_TEXTEDITING:
        input.TextEditing(event.edit.text, event.edit.start);
        return true;
    case SDL_KEYDOWN:
    {
        const Input::Key key = KeyOf(event.key.keysym.sym);
        if (key == Input::Key::Unknown)
            return false;
        const SDL_Keycode sym = event.key.keysym.sym;
        // A Character is between 32 and 126, so the cast to char loses nothing. It names the key;
        // typed text arrives as SDL_TEXTINPUT.
        const std::string character =
            key == Input::Key::Character ? std::string(1, static_cast<char>(sym)) : std::string();
        input.KeyDown(key, Modifiers(event.key.keysym.mod), character);
        // Input has had the key by now, repeats included.
        if (m_KeyListener && event.key.repeat == 0)
            m_KeyListener(key, character);
        return true;
    }
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        {
            input.FocusLost();
            return true;
        }
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
        {
            input.FocusGained();
            return true;
        }
        return false;
    default:
        return false;
    }
}
} // namespace platform
