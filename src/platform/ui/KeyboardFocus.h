#pragma once
// Keyboard navigation of the UI: one focused control at a time, shown by a drawn ring.
//
//   Tab / Shift+Tab   the next / previous stop of the front-most scope: a control, or a whole
//                     FocusGroup (a picker), entered at the control last focused in it, else at
//                     its Preferred control (the picker's selection), else at its first
//   arrows            the nearest control in that direction within the focused control's group
//                     (controls outside any group move among themselves); Home / End: the
//                     group's first / last
//   Enter / Space     press the focused control (its click handlers run as for a tap)
//   Escape            the front-most scope's OnCancel (a dialog answers as its backdrop does)
//
// Scopes. A FocusScope marks a subtree that takes the keyboard while it is shown: a dialog or a
// pop-up. The front-most active scope (by the sorting order of the canvas it draws on, then the
// one enabled last) owns the keyboard; everything outside every scope is the base scope (the
// screen), which owns it while no scope is shown. Focus never reaches a control outside the
// front-most scope; each scope remembers its last focused control, so closing a dialog gives
// the focus back where it was.
//
// The ring shows only after a key moved the focus; a tap hides it (and moves the focus, unseen,
// to the tapped control, so Tab goes on from there). Stops run in the order the canvases draw
// (back to front), then in hierarchy order.
// Frame thread only: scopes, groups and the ring are components, and the navigator runs in the
// input phase.

#include "platform/render/Color.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/ControlBase.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Input.h"
#include "platform/ui/RectComponent.h"
#include "platform/ui/UIEvent.h"

#include <cstdint>
#include <vector>

namespace platform
{
class FocusScope final : public RectComponent
{
public:
    // Escape while this scope is front-most.
    UIEvent<> OnCancel;

    // The sorting order of the canvas the scope draws on.
    int Order() const;
    uint64_t EnableSequence() const { return m_EnableSequence; }
    // The enabled scopes.
    static const std::vector<FocusScope*>& Active();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class FocusNavigator;
    Ref<ControlBase> m_LastFocused;
    uint64_t m_EnableSequence = 0;
};

// A picker: one Tab stop whose controls the arrows move between.
class FocusGroup final : public RectComponent
{
public:
    // Where Tab enters when the group has no remembered control (the picker's selection).
    void SetPreferred(ControlBase* control);

private:
    friend class FocusNavigator;
    Ref<ControlBase> m_Preferred;
    Ref<ControlBase> m_LastFocused;
};

class FocusNavigator
{
public:
    // Handles one key; false when the key means nothing to navigation.
    bool HandleKey(const Input::Event& key);
    // A press landed on `object`: the focus follows it unseen.
    void OnPointerPress(SceneObject* object);

    ControlBase* Focused() const;
    bool RingVisible() const { return m_Visible && Focused(); }
    // Moves the focus (null clears it); `visible` shows the ring.
    void SetFocus(ControlBase* control, bool visible);

    // The front-most active scope; null for the base scope.
    static FocusScope* FrontScope();
    // Whether keys meant for `object` reach it: it lies in the front-most scope.
    static bool ReachesKeys(const SceneObject& object);
    // Runs a control's click handlers as a tap on it would.
    static void Press(ControlBase& control);

    // Keeps the focus inside the front-most scope and the ring over the focused control; once a
    // frame while the ring shows.
    void Refresh();

private:
    std::vector<ControlBase*> Candidates(const FocusScope* scope) const;
    bool IsCandidate(const ControlBase& control, const FocusScope* scope) const;
    void MoveTab(bool backwards);
    void MoveArrow(glm::vec2 direction);
    void MoveToEnd(bool last);
    void UpdateRing();

    Ref<ControlBase> m_Focused;
    bool m_Visible = false;
    Ref<ControlBase> m_BaseLastFocused;
    Ref<FocusScope> m_SeenScope;
    bool m_SeenBase = true;
    Ref<SceneObject> m_Ring;
};

// The ring around the focused control: a rounded outline, dark outside and light inside, readable
// over light and dark art alike.
class FocusRing final : public Graphic
{
public:
    Color Outer{0.16f, 0.12f, 0.12f, 0.9f};
    Color Inner{1.0f, 1.0f, 1.0f, 0.95f};
    // Pixels between the control's edge and the ring, and the ring's two line widths.
    float Gap = 3.0f;
    float OuterWidth = 4.0f;
    float InnerWidth = 2.0f;

    bool HasContent() const override { return true; }
    void Draw(cairo_t* cr, const cairo_matrix_t& localToPixels, float alpha) const override;

protected:
    // Follows the focused control after the frame's layout and scrolling.
    void OnLateUpdate() override;
};
} // namespace platform
