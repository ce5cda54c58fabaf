#pragma once
// Turns SDL events into Input calls, for the window host. The mouse is one pointer per button;
// every finger of a touch screen is a pointer of its own (ids 0, 1, 2, ... reused as fingers lift),
// its normalised position scaled to the screen. Mouse events SDL makes up from touches are left
// out (the fingers already came), and wheel turns keep their modifiers so that Input can turn them
// into the desktop pinch and rotate gesture.

#include <cstdint>
#include <glm/glm.hpp>
#include <map>

union SDL_Event;

namespace platform
{
class SdlInput
{
public:
    // True when the event was input (and was passed on).
    bool Handle(const SDL_Event& event);

private:
    glm::vec2 WindowToScreen(uint32_t windowId, float x, float y) const;
    int FingerDown(int64_t finger);

    std::map<int64_t, int> m_Fingers; // SDL finger id -> pointer id
};
} // namespace platform
