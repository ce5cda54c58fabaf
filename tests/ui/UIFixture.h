#pragma once
// A fixture for the UI framework's scene tests: an engine, a 540 x 960 portrait screen at density
// 1, an event system and the input blocker, with helpers that tap the screen within one frame.

#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Input.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIEventRouter.h"
#include "support/ScopedServices.h"
#include "ui/UIBlocker.h"

#include <gtest/gtest.h>
#include <string>

namespace ui_test
{
class UIFixture : public ::testing::Test
{
public:
    UIFixture()
    {
        platform::SceneObject::Create("UIEventRouter").AddComponent<platform::UIEventRouter>();
        platform::SceneObject& blocker = platform::SceneObject::Create("UIBlocker");
        blocker.AddComponent<platform::RectTransform>();
        m_Blocker = &blocker.AddComponent<UIBlocker>();
    }

    platform::Canvas& MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0)
    {
        platform::SceneObject& object = platform::SceneObject::Create(name);
        object.AddComponent<platform::RectTransform>();
        auto& canvas = object.AddComponent<platform::Canvas>();
        canvas.SetSortingOrder(sortingOrder);
        return canvas;
    }

    // A button at a pixel rectangle of the screen (x, y from the bottom-left).
    static platform::Button& MakeButton(const std::string& name, platform::Canvas& canvas, float x, float y,
                                        float w = 100.0f, float h = 60.0f)
    {
        platform::SceneObject& object = platform::SceneObject::Create(name, &canvas.GetTransform());
        auto& rect = object.AddComponent<platform::RectTransform>();
        rect.SetAnchors({0, 0}, {0, 0});
        rect.SetOffsetMin({x, y});
        rect.SetOffsetMax({x + w, y + h});
        object.AddComponent<platform::Image>();
        return object.AddComponent<platform::Button>();
    }

    // Queues a press and release of `pointer` at `at`; they arrive with the next frame.
    static void QueueTap(glm::vec2 at, int pointer = platform::Input::MousePointerId)
    {
        platform::Input::Instance().PointerDown(pointer, at);
        platform::Input::Instance().PointerUp(pointer, at);
    }
    // The screen centre of an object's rectangle.
    static glm::vec2 CentreOf(const platform::Component& component)
    {
        platform::Canvas::ForceUpdateCanvases();
        std::array<glm::vec3, 4> corners;
        component.GetSceneObject().GetComponent<platform::RectTransform>()->GetWorldCorners(corners);
        return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
    }
    void Tap(const platform::Component& target)
    {
        QueueTap(CentreOf(target));
        Frame();
    }

    void Frame(int count = 1, float delta = 1.0f / 60.0f)
    {
        for (int i = 0; i < count; ++i)
            m_Engine.Frame(delta);
    }

    test::ScopedServices m_Services{
        test::ScopedServices::Settings{.UserData = false}}; // first: outlives the engine
    platform::Engine m_Engine;
    UIBlocker* m_Blocker = nullptr;
};
} // namespace ui_test
