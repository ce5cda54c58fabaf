#include "platform/backends/web/PageBridge.h"

#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Input.h"
#include "platform/ui/InputScript.h"
#include "platform/ui/RectGeometry.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SceneQuery.h"
#include "platform/ui/SystemFullScreen.h"

#include <algorithm>
#include <array>
#include <emscripten/emscripten.h>
#include <string>

namespace
{
bool g_Composing = false;

int CodePoints(const char* utf8)
{
    int count = 0;
    for (const char* c = utf8; *c; ++c)
        count += (static_cast<unsigned char>(*c) & 0xC0) != 0x80;
    return count;
}

// clang-format off
EM_JS(void, FocusTextField, (int on), {
    if (Module.paperdollPage) Module.paperdollPage.textInput(!!on);
});
EM_JS(void, RequestFullScreen, (int on), {
    if (Module.paperdollPage) Module.paperdollPage.fullscreen(!!on);
});
// clang-format on

// The rectangle the last object query found: left, top, width, height in CSS pixels of the canvas.
std::array<float, 4> g_Found{};
} // namespace

extern "C"
{
    // Text from the page's field: `composing` non-zero while an input method composes it (the text so
    // far), zero when committed.
    EMSCRIPTEN_KEEPALIVE void paperdoll_web_text(const char* utf8, int composing)
    {
        platform::Input& input = platform::Input::Instance();
        if (composing)
        {
            g_Composing = *utf8 != '\0';
            input.TextEditing(utf8, CodePoints(utf8));
            return;
        }
        if (*utf8)
            input.TextInput(utf8);
        if (g_Composing)
        {
            g_Composing = false;
            input.TextEditing({}, 0);
        }
    }

    // The page's size in CSS pixels and its safe-area insets (CSS pixels from each edge), after a
    // resize or a turn of the phone. The screen's size follows the canvas through the window host;
    // the safe area is set here, in screen pixels from the bottom-left.
    EMSCRIPTEN_KEEPALIVE void paperdoll_web_screen_changed(float width, float height, float, float left,
                                                           float top, float right, float bottom)
    {
        if (width <= 0.0f || height <= 0.0f || platform::Screen::Width() <= 0)
            return;
        const float scale = static_cast<float>(platform::Screen::Width()) / width;
        if (left + right + top + bottom <= 0.0f)
        {
            platform::Screen::ResetSafeArea();
            return;
        }
        const float w = static_cast<float>(platform::Screen::Width());
        const float h = static_cast<float>(platform::Screen::Height());
        platform::Screen::SetSafeArea({left * scale, bottom * scale,
                                       std::max(0.0f, w - (left + right) * scale),
                                       std::max(0.0f, h - (top + bottom) * scale)});
    }

    // Where the first active object named by `reference` ("Name", "Parent/Name", "Name#2", as after an
    // "@" in an input script) is drawn: a pointer to left, top, width and height in CSS pixels from the
    // canvas's top-left corner, or null when no such object is active or it has no rectangle.
    EMSCRIPTEN_KEEPALIVE const float* paperdoll_web_object_rect(const char* reference, float cssWidth)
    {
        using namespace platform;
        SceneObject* object = scenequery::FindActive(reference);
        if (!object || Screen::Width() <= 0 || cssWidth <= 0.0f)
            return nullptr;
        const auto* rect = object->GetComponent<RectTransform>();
        const Canvas* canvas = object->GetComponentInParent<Canvas>();
        if (!rect || !canvas)
            return nullptr;
        Canvas::ForceUpdateCanvases();
        const Canvas* root = canvas->RootCanvas();
        std::array<glm::vec3, 4> corners{};
        rect->GetWorldCorners(corners);
        glm::vec2 low{1e9f}, high{-1e9f};
        for (const glm::vec3& corner : corners)
        {
            const glm::vec2 p = RectGeometry::WorldToScreenPoint(root ? root->HitCamera() : nullptr, corner);
            low = glm::min(low, p);
            high = glm::max(high, p);
        }
        const float css = cssWidth / static_cast<float>(Screen::Width());
        g_Found = {low.x * css, (static_cast<float>(Screen::Height()) - high.y) * css, (high.x - low.x) * css,
                   (high.y - low.y) * css};
        return g_Found.data();
    }

    // Whether the app's condition `name` ("ready", "opened", as an input script waits for them) holds.
    EMSCRIPTEN_KEEPALIVE int paperdoll_web_condition(const char* name)
    {
        return platform::InputScript::HoldsCondition(name) ? 1 : 0;
    }

    // The page has its script and its fields in place (after main() opened the window): from now on
    // the on-screen keyboard focuses the page's text field and the full-screen control asks for the
    // browser's full screen.
    EMSCRIPTEN_KEEPALIVE void paperdoll_web_page_ready()
    {
        // For the page's life; the newest registration answers, so the page's field takes over
        // from the window's own text input.
        static platform::ServiceRegistration textInput;
        textInput = platform::RegisterSystemTextInput(platform::web::PageTextInput());
        platform::SetSystemFullScreen(platform::web::SetPageFullScreen);
    }

    // Advances each time the renderer drew a new frame: a page whose number stays put draws nothing.
    EMSCRIPTEN_KEEPALIVE double paperdoll_web_frame_version()
    {
        return static_cast<double>(platform::Screen::FrameVersion());
    }
}

namespace platform::web
{
SystemTextInput PageTextInput()
{
    SystemTextInput input;
    input.Start = [](float, float, float, float) { FocusTextField(1); };
    input.Stop = [] { FocusTextField(0); };
    return input;
}

void SetPageFullScreen(bool on)
{
    RequestFullScreen(on ? 1 : 0);
}
} // namespace platform::web
