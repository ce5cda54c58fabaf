/*
 * Splits the app area between a top and a bottom view and fits the main camera to the top one.
 * SetSplitSize does the whole job; the normal layout and the late update just call it with a size
 * worked out from the current area height. It stores the split as a share, with the screen size it
 * was made on, so the late update can spot a resize and repeat it. A split ends by handing the top
 * view's size to m_TopViewInfo and, if there is an app subsystem, to the info held there.
 */
#include "screens/AppView.h"

#include "app/AppSubsystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

void AppView::OnCreate()
{
    PersistentBehaviour<AppView>::OnCreate();
    m_Registration = AppFrame::SetCurrent(*this);
}

void AppView::OnDestroy()
{
    PersistentBehaviour<AppView>::OnDestroy();
    m_Registration.Release();
}

void AppView::SetAppViewActive(bool active)
{
    if (GetSceneObject().ActiveSelf() != active)
        GetSceneObject().SetActive(active);
}

float AppView::AppAreaHeight() const
{
    const auto* rect = GetSceneObject().GetComponent<platform::RectTransform>();
    return rect ? rect->Size().y : 0.0f;
}

float AppView::CachedAppViewHeight()
{
    if (!m_CachedAppViewHeight)
        m_CachedAppViewHeight = AppAreaHeight();
    return *m_CachedAppViewHeight;
}

void AppView::OnLateUpdate()
{
    if (!m_SplitShare ||
        (platform::Screen::Width() == m_ScreenWidth && platform::Screen::Height() == m_ScreenHeight))
        return;
    // The screen changed shape: lay the canvas out at the new scale first, so the app area has its
    // new height, then split that as the old one was split.
    platform::Canvas::ForceUpdateCanvases();
    // A split of 400 in a 1000-high area is kept as 0.4 and becomes 480 when the area grows to
    // 1200.
    SetSplitSize(*m_SplitShare * AppAreaHeight(), m_RenderScale);
}

void AppView::SetSplitSize(float size, float renderScale)
{
    const float height = AppAreaHeight();
    size = std::clamp(size, 0.0f, std::max(height, 0.0f));
    // An area without height has no share to keep, so the normal ratio stands in and is what a
    // later resize applies.
    m_SplitShare = height > 0.0f ? size / height : TopViewRatio;
    m_RenderScale = renderScale;
    m_ScreenWidth = platform::Screen::Width();
    m_ScreenHeight = platform::Screen::Height();

    if (platform::RectTransform* top = Top.Get())
    {
        if (size > 0.0f)
        {
            top->SetSizeWithCurrentAnchors(platform::RectTransform::Axis::Vertical, size);
            top->GetSceneObject().SetActive(true);
        }
        else
            top->GetSceneObject().SetActive(false);
    }
    if (platform::RectTransform* bottom = Bottom.Get())
    {
        if (height > size)
        {
            bottom->SetSizeWithCurrentAnchors(platform::RectTransform::Axis::Vertical, height - size);
            bottom->GetSceneObject().SetActive(true);
        }
        else
            bottom->GetSceneObject().SetActive(false);
    }

    if (platform::Camera* camera = platform::Camera::Main())
    {
        // With 400 of 1000 the rect starts at 0.6 and is 0.4 high; at render scale 2 the
        // orthographic size is 400 * 0.5 / 2 = 100.
        const float share = height > 0.0f ? size / height : 0.0f;
        camera->SetViewportRect(platform::Rect{0.0f, 1.0f - share, 1.0f, share});
        camera->SetOrthographicSize(size * 0.5f / (renderScale > 0.0f ? renderScale : 1.0f));
    }

    ::TopViewInfo info;
    if (platform::RectTransform* top = Top.Get())
        info.SetSize(top->Size());
    OnUpdateTopViewInfo(info);
}

void AppView::AdjustSplitSize()
{
    SetSplitSize(AppAreaHeight() * TopViewRatio, 1.0f);
}

void AppView::OnUpdateTopViewInfo(const ::TopViewInfo& info)
{
    m_TopViewInfo.OnUpdateInfo(info);
    // Expanded decorations (backgrounds) fill the top view the stage reports.
    if (AppSubsystem* app = AppSubsystem::Current())
        app->GetTopViewInfo().OnUpdateInfo(info);
}
