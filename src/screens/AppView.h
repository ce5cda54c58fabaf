#pragma once
// The app area of the editing screens, split in two: the top view, where the main camera shows the
// stage, and the bottom view with the toolbar and palettes. On a phone-shaped screen the two are
// stacked; on a screen at least WideAspect times as wide as it is tall (a landscape tablet, a
// desktop window) the normal layout puts the stage on the left at full height and the pickers on
// the right, so the character is drawn large and the palette grid fills its side instead of a short
// strip. The layout follows the screen's shape live. One instance in the main scene; the screens
// size the split through it.

#include "app/AppFrame.h"
#include "character/TopViewInfo.h"
#include "core/PersistentBehaviour.h"
#include "data/CharacterData.h"
#include "platform/scene/Ref.h"

#include <optional>

namespace platform
{
class RectTransform;
}

class AppView final : public PersistentBehaviour<AppView>, public AppFrame
{
public:
    platform::Ref<platform::RectTransform> Top;    // height set by the split
    platform::Ref<platform::RectTransform> Bottom; // height set by the split
    // Share of the app area's height the top view gets in the normal layout.
    float TopViewRatio = 0.5f;
    // The app-area height the default character's scale was authored for.
    float BaseTopViewHeight = ReferenceViewHeight;
    // From this width-to-height ratio on, the normal layout is side by side. A 4:3 landscape tablet
    // is the narrowest shape whose half width still holds the whole character at full height; a
    // square window keeps the stacked layout, whose palette rows are long enough there.
    static constexpr float WideAspect = 4.0f / 3.0f;
    // The stage's share of the app area's width in the side-by-side layout.
    float WideStageShare = 0.55f;

    static AppView* Current() { return PersistentBehaviour<AppView>::Current(); }

    // The last reported top-view size (none before the first split).
    const ::TopViewInfo& GetTopViewInfo() const { return m_TopViewInfo; }
    // The app area's height at the first read; never refreshed, so the default character keeps
    // one scale for the whole run.
    float CachedAppViewHeight();
    float AppViewHeight() override { return CachedAppViewHeight(); }
    // Slot windows hide the frame while they cover the screen.
    void SetAppViewActive(bool active) override;
    // Gives the top view `size` UI units (clamped to the app area), the bottom view the rest, fits
    // the main camera's viewport to the top view and shows 1 / `renderScale` world units per UI unit.
    // The split is kept as a share of the app area: when the screen changes size it is made again
    // for the new area, as if it had been asked for there.
    void SetSplitSize(float size, float renderScale);
    // The normal layout: stacked, TopViewRatio of the app area at render scale 1; side by side on a
    // wide screen, the stage at the scale the whole app area would give it.
    void AdjustSplitSize();
    // True while the normal layout is side by side (the stage left, the pickers right).
    bool IsSideBySide() const { return m_SideBySide; }
    static bool IsWideScreen();
    void OnUpdateTopViewInfo(const ::TopViewInfo& info);

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnLateUpdate() override;

private:
    float AppAreaHeight() const;
    // Anchors the two views for the stacked or the side-by-side layout.
    void PlaceViews(bool sideBySide);
    void SetSideBySide();
    void ReportTopView();

    ::TopViewInfo m_TopViewInfo;
    std::optional<float> m_CachedAppViewHeight;
    platform::ServiceRegistration m_Registration;
    // The last split asked for, as a share of the app area, and the screen it was made on.
    std::optional<float> m_SplitShare;
    bool m_NormalLayout = false; // the last request was the normal layout, which follows the shape
    bool m_SideBySide = false;
    float m_RenderScale = 1.0f;
    int m_ScreenWidth = 0;
    int m_ScreenHeight = 0;
};
