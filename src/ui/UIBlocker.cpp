#include "ui/UIBlocker.h"

#include "platform/render/Camera.h"
#include "platform/scene/Routine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"

#include <algorithm>

namespace
{
// One wait value serves the blocker's whole life; the flag is dropped after rendering, so a block
// requested anywhere in a frame covers exactly the rest of that frame.
platform::Routine ClearAtEndOfFrame(bool& shouldBlock)
{
    for (;;)
    {
        co_await platform::WaitEndOfFrame{};
        shouldBlock = false;
    }
}
} // namespace

void UIBlocker::Block()
{
    if (!m_Instances.empty())
        m_Instances.front()->m_ShouldBlock = true;
}

bool UIBlocker::IsRaycastLocationValid(glm::vec2, const platform::Camera*) const
{
    return m_ShouldBlock;
}

void UIBlocker::OnCreate()
{
    Graphic::OnCreate();
    auto* canvas = GetComponent<platform::Canvas>();
    if (!canvas)
        canvas = &GetSceneObject().AddComponent<platform::Canvas>();
    canvas->SetRenderMode(platform::Canvas::RenderMode::ScreenSpaceOverlay);
    canvas->SetSortingOrder(SortingOrder);
    RaycastTarget = true;
}

void UIBlocker::OnEnable()
{
    Graphic::OnEnable();
    m_Instances.push_back(this);
    // The routine stops with the component when it is disabled.
    StartRoutine(ClearAtEndOfFrame(m_ShouldBlock));
}

void UIBlocker::OnDisable()
{
    Graphic::OnDisable();
    m_ShouldBlock = false;
    if (auto found = std::find(m_Instances.begin(), m_Instances.end(), this); found != m_Instances.end())
        m_Instances.erase(found);
}
