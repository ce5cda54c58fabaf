/*
 * Divides the app area between the stage view and the view below or beside it, and keeps the main
 * camera's viewport and zoom in step. AdjustSplitSize picks the normal layout and ends in
 * SetSideBySide or SetSplitSize. Both record the screen size and the kind of request, place the
 * views, aim the camera and finish in ReportTopView, which passes the new size to m_TopViewInfo
 * and the stage. OnLateUpdate repeats the last request when the screen size no longer matches the
 * recorded one.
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

bool AppView::IsWideScreen()
{
    // A zero height never counts as wide, which also avoids dividing by it. 1024 x 768 gives 1.333
    // and is wide, 1000 x 1000 gives 1 and stays stacked.
    const float height = static_cast<float>(platform::Screen::Height());
    return height > 0.0f && static_cast<float>(platform::Screen::Width()) / height >= WideAspect;
}

void AppView::OnLateUpdate()
{
    // Nothing is redone before the first layout. Past this test, a false m_NormalLayout means
    // m_SplitShare has a value, so the dereference below is valid.
    if ((!m_SplitShare && !m_NormalLayout) ||
        (platform::Screen::Width() == m_ScreenWidth && platform::Screen::Height() == m_ScreenHeight))
        return;
    // The screen changed shape: lay the canvas out at the new scale first, so the app area has its
    // new height, then split that as the old one was split (the normal layout picks its arrangement
    // for the new shape).
    platform::Canvas::ForceUpdateCanvases();
    if (m_NormalLayout)
        AdjustSplitSize();
    else
        SetSplitSize(*m_SplitShare * AppAreaHeight(), m_RenderScale);
}

void AppView::PlaceViews(bool sideBySide)
{
    m_SideBySide = sideBySide;
    const float share = std::clamp(WideStageShare, 0.0f, 1.0f);
    if (platform::RectTransform* top = Top.Get())
    {
        // Side by side, the anchors span the view's whole column and a zero size delta makes it
        // fill them. Stacked, they span just the top edge, so the height lives in SizeDelta().y
        // and is left for SetSplitSize to change.
        top->SetAnchors(sideBySide ? glm::vec2{0, 0} : glm::vec2{0, 1},
                        sideBySide ? glm::vec2{share, 1} : glm::vec2{1, 1});
        top->SetPivot({0.5f, 1.0f});
        top->SetAnchoredPosition({0, 0});
        top->SetSizeDelta({0, sideBySide ? 0.0f : top->SizeDelta().y});
    }
    if (platform::RectTransform* bottom = Bottom.Get())
    {
        bottom->SetAnchors(sideBySide ? glm::vec2{share, 0} : glm::vec2{0, 0},
                           sideBySide ? glm::vec2{1, 1} : glm::vec2{1, 0});
        bottom->SetPivot({0.5f, 0.0f});
        bottom->SetAnchoredPosition({0, 0});
        bottom->SetSizeDelta({0, sideBySide ? 0.0f : bottom->SizeDelta().y});
    }
}

void AppView::SetSideBySide()
{
    PlaceViews(true);
    m_SplitShare.reset();
    m_NormalLayout = true;
    m_ScreenWidth = platform::Screen::Width();
    m_ScreenHeight = platform::Screen::Height();
    const AppSubsystem* app = AppSubsystem::Current();
    const AppDataSet* data = app ? app->AppData() : nullptr;
    // The stage has the whole height, so it is drawn at the scale full screen gives it.
    m_RenderScale = data ? data->FullscreenRenderScale : 2.0f;
    const float height = AppAreaHeight();
    // An earlier split may have hidden a view whose height came out as zero.
    for (platform::RectTransform* view : {Top.Get(), Bottom.Get()})
        if (view && !view->GetSceneObject().ActiveSelf())
            view->GetSceneObject().SetActive(true);
    if (platform::Camera* camera = platform::Camera::Main())
    {
        camera->SetViewportRect(platform::Rect{0.0f, 0.0f, std::clamp(WideStageShare, 0.0f, 1.0f), 1.0f});
        camera->SetOrthographicSize(height * 0.5f / (m_RenderScale > 0.0f ? m_RenderScale : 1.0f));
    }
    platform::Canvas::ForceUpdateCanvases();
    ReportTopView();
}

void AppView::SetSplitSize(float size, float renderScale)
{
    const float height = AppAreaHeight();
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    size = std::clamp(size, 0.0f, std::max(height, 0.0f));
    if (m_SideBySide)
        PlaceViews(false);
    // Asking for 300 of 1000 units stores 0.3, so an area that becomes 800 high gets 240. With no
    // height to divide by, TopViewRatio stands in.
    m_SplitShare = height > 0.0f ? size / height : TopViewRatio;
    m_NormalLayout = false;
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
        const float share = height > 0.0f ? size / height : 0.0f;
        // Viewport fractions count from the bottom, so a share of 0.3 starts at 0.7. The
        // orthographic size is half the visible height: 300 units at render scale 2 give 75 world
        // units.
        camera->SetViewportRect(platform::Rect{0.0f, 1.0f - share, 1.0f, share});
        camera->SetOrthographicSize(size * 0.5f / (renderScale > 0.0f ? renderScale : 1.0f));
    }

    ReportTopView();
}

void AppView::ReportTopView()
{
    ::TopViewInfo info;
    if (platform::RectTransform* top = Top.Get())
        info.SetSize(top->Size());
    OnUpdateTopViewInfo(info);
}

void AppView::AdjustSplitSize()
{
    if (IsWideScreen())
        SetSideBySide();
    else
    {
        SetSplitSize(AppAreaHeight() * TopViewRatio, 1.0f);
        // SetSplitSize clears this flag, so it is set again afterwards; otherwise a resize would
        // repeat a fixed share and never switch to side by side.
        m_NormalLayout = true;
    }
}

void AppView::OnUpdateTopViewInfo(const ::TopViewInfo& info)
{
    m_TopViewInfo.OnUpdateInfo(info);
    // Expanded decorations (backgrounds) fill the top view the stage reports.
    if (AppSubsystem* app = AppSubsystem::Current())
        app->Stage().GetTopViewInfo().OnUpdateInfo(info);
}
