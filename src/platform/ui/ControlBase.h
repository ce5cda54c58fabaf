#pragma once
// The base of the controls: interactable or not (alone, and through the canvas groups above),
// and a state shown on a target graphic by tinting it: normal, highlighted (hovered), pressed
// (held with the pointer over it) or disabled.
// Frame thread only, like every component.

#include "platform/render/Color.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerTargets.h"
#include "platform/ui/RectComponent.h"

namespace platform
{
class ControlBase : public RectComponent,
                    public IPressTarget,
                    public IReleaseTarget,
                    public IHoverEnterTarget,
                    public IHoverExitTarget
{
public:
    // How the state is shown: by tinting the target graphic, or not at all (a subclass shows it).
    enum class StateFeedback
    {
        None,
        Tint
    };
    enum class ControlState
    {
        Normal,
        Hovered,
        Pressed,
        Disabled
    };
    struct StateTints
    {
        Color Normal{1.0f, 1.0f, 1.0f, 1.0f};
        Color Hovered{0.96f, 0.96f, 0.96f, 1.0f};
        Color Pressed{0.78f, 0.78f, 0.78f, 1.0f};
        Color Disabled{0.78f, 0.78f, 0.78f, 0.5f};
        float Brightness = 1.0f;
    };

    enum class KeyNavigation
    {
        Stop, // a stop of keyboard navigation
        Skip  // never focused by keys (a full-window backdrop)
    };

    bool Interactable = true;
    KeyNavigation KeyStop = KeyNavigation::Stop;
    StateFeedback Feedback = StateFeedback::Tint;
    StateTints Tints;
    // Shows the state; defaults to the graphic on the same object.
    Ref<Graphic> TargetGraphic;

    // Interactable, and every canvas group above allows interaction.
    bool IsInteractable() const;
    ControlState CurrentState() const;
    bool IsPressed() const { return m_Pressed && m_Hovered; }

    void OnPress(PointerEvent& pointerEvent) override;
    void OnReleased(PointerEvent& pointerEvent) override;
    void OnHoverEnter(PointerEvent& pointerEvent) override;
    void OnHoverExit(PointerEvent& pointerEvent) override;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnLateUpdate() override;
    // Shows a state; the base tints the target graphic.
    virtual void ShowState(ControlState state);
    void RefreshState();

private:
    bool m_Pressed = false;
    bool m_Hovered = false;
};
} // namespace platform
