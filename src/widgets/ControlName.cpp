/*
 * Shows the name of an icon control in one shared tooltip. NameControl ties a control's pointer
 * callbacks to ShowFor and HideFor. ShowFor records the control as the owner, and OnLateUpdate
 * places the tooltip again each frame until the owner is hidden, destroyed or released by HideFor.
 */
#include "widgets/ControlName.h"

#include "platform/render/Screen.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/LocalizedText.h"
#include "widgets/ControlArt.h"
#include "widgets/PointerHold.h"
#include "widgets/Widgets.h"

#include <algorithm>
#include <array>

namespace
{
constexpr float TooltipHeight = 58.0f;
constexpr float TooltipPadding = 18.0f;
constexpr float TooltipMinWidth = 120.0f;
constexpr float Gap = 8.0f; // between the control and the tooltip, in screen pixels
constexpr platform::Color TooltipColor{0.24f, 0.19f, 0.18f, 0.92f};
} // namespace

void ControlNameTooltip::ShowFor(platform::RectTransform& control, const platform::LocalizedString& name)
{
    if (name.IsEmpty())
        return;
    m_Owner = &control;
    if (LocalizedText* text = Text.Get())
        text->SetStringReference(name);
    if (!GetSceneObject().ActiveSelf())
        GetSceneObject().SetActive(true);
    Place();
}

void ControlNameTooltip::HideFor(const platform::RectTransform& control)
{
    // Only the current owner may hide the tooltip. If the pointer moves from A to B and B's show
    // arrives before A's end, the owner is already B and A's call changes nothing.
    if (m_Owner.Get() != &control)
        return;
    m_Owner = nullptr;
    if (GetSceneObject().ActiveSelf())
        GetSceneObject().SetActive(false);
}

void ControlNameTooltip::OnLateUpdate()
{
    // The name may arrive after the tooltip came up (a locale still loading), and the control may go.
    const platform::RectTransform* owner = m_Owner.Get();
    if (!owner || !owner->GetSceneObject().ActiveInHierarchy())
    {
        m_Owner = nullptr;
        GetSceneObject().SetActive(false);
        return;
    }
    Place();
}

void ControlNameTooltip::Place()
{
    platform::RectTransform* owner = m_Owner.Get();
    auto* rect = GetSceneObject().GetComponent<platform::RectTransform>();
    if (!owner || !rect)
        return;
    const LocalizedText* text = Text.Get();
    // A text 200 wide gives 200 + 2 * 18 = 236; one 60 wide gives 96, raised to the minimum of
    // 120.
    const float width = std::max(TooltipMinWidth, (text ? text->NaturalWidth() : 0.0f) + 2 * TooltipPadding);
    // This runs every frame while the tooltip is up, so the size is written only when it changes.
    if (rect->SizeDelta() != glm::vec2{width, TooltipHeight})
        rect->SetSizeDelta({width, TooltipHeight});

    std::array<glm::vec3, 4> target, own;
    owner->GetWorldCorners(target);
    const float screenWidth = static_cast<float>(platform::Screen::Width());
    const float screenHeight = static_cast<float>(platform::Screen::Height());
    // Corner 0 is the bottom left and corner 2 the top right, with y growing upwards, so a middle
    // above half the screen height means the upper half.
    const bool below = (target[0].y + target[2].y) * 0.5f > screenHeight * 0.5f;
    // The pivot goes on the edge that faces the control, so the gap holds whatever the tooltip's
    // height.
    rect->SetPivot({0.5f, below ? 1.0f : 0.0f});
    rect->GetWorldCorners(own);
    // Measured from the corners, not from `width`, because the clamp below works in screen pixels.
    const float half = (own[2].x - own[0].x) * 0.5f;
    glm::vec3 at{(target[0].x + target[2].x) * 0.5f, below ? target[0].y - Gap : target[2].y + Gap,
                 target[0].z};
    // std::clamp needs its lower bound not to exceed the upper one, so a screen too narrow for the
    // tooltip skips it. With a width of 1080 and a half of 118, x stays between 126 and 954.
    if (screenWidth > 2 * (half + Gap))
        at.x = std::clamp(at.x, half + Gap, screenWidth - half - Gap);
    GetTransform().SetPosition(at);
}

namespace widgets
{
ControlNameTooltip& BuildControlNameTooltip(platform::Transform* parent)
{
    platform::SceneObject& object =
        Child(parent, "ControlName", {0, 0}, {0, 0}, {0, 0}, {TooltipMinWidth, TooltipHeight}, {0.5f, 0});
    // A tooltip that received the pointer could take it from the controls it covers.
    AddImage(object, CellOff(), TooltipColor, true).ReceivesPointer = false;
    platform::SceneObject& label = FillChild(&object.GetTransform(), "Label", 6.0f);
    LocalizedText& text =
        Label(&label.GetTransform(), "Text", platform::LocalizedString(), 26.0f, platform::Color::White());
    auto& tooltip = object.AddComponent<ControlNameTooltip>();
    tooltip.Text = &text;
    object.SetActive(false);
    return tooltip;
}

void NameControl(platform::SceneObject& control, const std::string& entry, ControlNameTooltip& tooltip,
                 bool onHold)
{
    auto* rect = control.GetComponent<platform::RectTransform>();
    if (!rect)
        return;
    // An existing PointerHold is reused, but its OnHover and OnEnd are replaced.
    PointerHold* hold = control.GetComponent<PointerHold>();
    if (!hold)
        hold = &control.AddComponent<PointerHold>();
    const platform::Ref<ControlNameTooltip> shared = &tooltip;
    const platform::Ref<platform::RectTransform> self = rect;
    const platform::LocalizedString name = Entry(entry);
    auto show = [shared, self, name]
    {
        if (ControlNameTooltip* t = shared.Get(); t && self.Get())
            t->ShowFor(*self.Get(), name);
    };
    hold->OnHover = show;
    hold->OnEnd = [shared, self]
    {
        if (ControlNameTooltip* t = shared.Get(); t && self.Get())
            t->HideFor(*self.Get());
    };
    // Without `onHold`, the control's own OnHold and ClickAfterHold stay as they were.
    if (onHold)
    {
        hold->OnHold = show;
        hold->ClickAfterHold = false;
    }
}
} // namespace widgets
