#pragma once
// The base of the controls: interactable or not (alone, and through the canvas groups above),
// and a state shown on a target graphic by tinting it: normal, highlighted (hovered), pressed
// (held with the pointer over it) or disabled.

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
    enum class Transition
    {
        None,
        ColorTint
    };
    enum class SelectionState
    {
        Normal,
        Highlighted,
        Pressed,
        Disabled
    };
    struct ColorBlock
    {
        Color NormalColor{1.0f, 1.0f, 1.0f, 1.0f};
        Color HighlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
        Color PressedColor{0.78f, 0.78f, 0.78f, 1.0f};
        Color DisabledColor{0.78f, 0.78f, 0.78f, 0.5f};
        float ColorMultiplier = 1.0f;
    };

    enum class NavigationMode
    {
        Automatic, // a stop of keyboard navigation
        None       // never focused by keys (a full-window backdrop)
    };

    bool Interactable = true;
    NavigationMode Navigation = NavigationMode::Automatic;
    Transition TransitionMode = Transition::ColorTint;
    ColorBlock Colors;
    // Shows the state; defaults to the graphic on the same object.
    Ref<Graphic> TargetGraphic;

    // Interactable, and every canvas group above allows interaction.
    bool IsInteractable() const;
    SelectionState CurrentSelectionState() const;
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
    virtual void DoStateTransition(SelectionState state);
    void RefreshState();

private:
    bool m_Pressed = false;
    bool m_Hovered = false;
};
} // namespace platform
