#pragma once
// A fixture for UI tests: an engine, a screen of a chosen size at density 1, an overlay canvas and
// helpers to build rectangles and to feed pointer events frame by frame.

#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/HitTester.h"
#include "platform/ui/Image.h"
#include "platform/ui/Input.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIEventRouter.h"

#include <gtest/gtest.h>
#include <string>

namespace ui_test
{
class UITestScene : public ::testing::Test
{
protected:
    explicit UITestScene(int width = 400, int height = 300)
    {
        platform::Input::Instance().Reset();
        platform::Screen::SetSize(width, height);
        platform::Screen::SetDpi(160.0f);
        platform::Screen::ResetSafeArea();
    }
    ~UITestScene() override { platform::Input::Instance().Reset(); }

    // An overlay canvas covering the screen, with its pointer switch.
    platform::Canvas& MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0)
    {
        platform::SceneObject& object = platform::SceneObject::Create(name);
        object.AddComponent<platform::RectTransform>();
        auto& canvas = object.AddComponent<platform::Canvas>();
        object.AddComponent<platform::HitTester>();
        canvas.SetSortingOrder(sortingOrder);
        return canvas;
    }

    platform::UIEventRouter& MakeEventRouter()
    {
        return platform::SceneObject::Create("UIEventRouter").AddComponent<platform::UIEventRouter>();
    }

    // A rectangle under `parent` placed by anchors and offsets (pixels from the anchors).
    static platform::RectTransform& MakeRect(const std::string& name, platform::Transform& parent,
                                             glm::vec2 anchorMin, glm::vec2 anchorMax,
                                             glm::vec2 offsetMin = {0, 0}, glm::vec2 offsetMax = {0, 0})
    {
        platform::SceneObject& object = platform::SceneObject::Create(name, &parent);
        auto& rect = object.AddComponent<platform::RectTransform>();
        rect.SetAnchors(anchorMin, anchorMax);
        rect.SetOffsetMin(offsetMin);
        rect.SetOffsetMax(offsetMax);
        return rect;
    }

    // A ray-testable image at a pixel rectangle of the screen (x, y from the bottom-left).
    static platform::Image& MakeImage(const std::string& name, platform::Transform& parent, float x, float y,
                                      float w, float h)
    {
        auto& rect = MakeRect(name, parent, {0, 0}, {0, 0}, {x, y}, {x + w, y + h});
        return rect.GetSceneObject().AddComponent<platform::Image>();
    }

    void Frame(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            m_Engine.Frame(1.0f / 60.0f);
    }

    static platform::Input& In() { return platform::Input::Instance(); }

    platform::Engine m_Engine;
};
} // namespace ui_test
