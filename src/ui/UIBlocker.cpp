#include "ui/UIBlocker.h"

#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"

#include <algorithm>

void UIBlocker::Block()
{
    if (!m_Instances.empty())
        m_Instances.front()->m_ShouldBlock = true;
}

bool UIBlocker::AcceptsHitAt(glm::vec2, const platform::Camera*) const
{
    return m_ShouldBlock;
}

void UIBlocker::OnCreate()
{
    Graphic::OnCreate();
    auto* canvas = GetComponent<platform::Canvas>();
    if (!canvas)
        canvas = &GetSceneObject().AddComponent<platform::Canvas>();
    canvas->SetPlacement(platform::Canvas::Placement::Overlay);
    canvas->SetSortingOrder(SortingOrder);
    ReceivesPointer = true;
}

void UIBlocker::OnEnable()
{
    Graphic::OnEnable();
    m_Instances.push_back(this);
    // The flag is dropped after rendering, so a block requested anywhere in a frame covers exactly
    // the rest of that frame. A frame hook, not a routine: a routine waiting for every frame's end
    // would keep a waiting host running frames for nothing.
    m_EndOfFrameHook = platform::Engine::Current().AddHook(platform::FramePhase::EndOfFrame,
                                                           [this] { m_ShouldBlock = false; });
}

void UIBlocker::OnDisable()
{
    Graphic::OnDisable();
    platform::Engine::Current().RemoveHook(m_EndOfFrameHook);
    m_EndOfFrameHook = 0;
    m_ShouldBlock = false;
    if (auto found = std::find(m_Instances.begin(), m_Instances.end(), this); found != m_Instances.end())
        m_Instances.erase(found);
}
