#pragma once
// Turns SDL events into Input calls, for the window host. The mouse is one pointer per button;
// every finger of a touch screen is a pointer of its own (ids 0, 1, 2, ... reused as fingers lift),
// its normalised position scaled to the screen. Mouse events SDL makes up from touches are left
// out (the fingers already came), and wheel turns keep their modifiers so that Input can turn them
// into the desktop pinch and rotate gesture.
// Frame thread only: the window host hands it events on the thread that runs the frames.

#include "platform/ui/Input.h"

#include <SDL_events.h>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <string>

namespace platform
{
class SdlInput
{
public:
    // True when the event was input (and was passed on).
    bool Handle(const SDL_Event& event);

    // Hears each key press passed on, once per press (not the repeats of a held key): how a
    // window run tells its script which key a driver outside the app sent.
    void SetKeyListener(std::function<void(Input::Key key, const std::string& character)> listener)
    {
        m_KeyListener = std::move(listener);
    }

private:
    // One kind of event each; true when it was input.
    bool MouseMoved(const SDL_MouseMotionEvent& motion);
    bool MouseButton(const SDL_MouseButtonEvent& button);
    bool WheelTurned(const SDL_MouseWheelEvent& wheel);
    bool Finger(const SDL_TouchFingerEvent& touch);
    bool KeyPressed(const SDL_KeyboardEvent& press);
    bool WindowFocus(const SDL_WindowEvent& window);

    glm::vec2 WindowToScreen(uint32_t windowId, float x, float y) const;
    int FingerDown(int64_t finger);

    std::map<int64_t, int> m_Fingers; // SDL finger id -> pointer id
    std::function<void(Input::Key, const std::string&)> m_KeyListener;
};
} // namespace platform
