/*
 * Assembles the editing screens' controls from scene objects: round icon buttons, on/off cells and
 * a strip that scrolls sideways. The builders create objects under the given parent, add and set
 * up the components, and return references, leaving it to the caller to react to taps. FlipToggle
 * and FullscreenControl start from a round control and then adjust it.
 */
#include "widgets/Controls.h"

#include "platform/render/Color.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/FitToContent.h"
#include "platform/ui/Image.h"
#include "platform/ui/LinearLayout.h"
#include "platform/ui/RectClip.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "ui/PlaySoundOnClick.h"
#include "widgets/ToggleButton.h"

namespace widgets
{
void AddClickSound(platform::SceneObject& object, PredefinedSound sound)
{
    object.AddComponent<PlaySoundOnClick>().Sound = sound;
}

RoundControlParts BuildRoundControl(platform::Transform* parent, const std::string& name, widgets::Icon icon,
                                    glm::vec2 anchor, glm::vec2 position)
{
    // The anchor is also the pivot, so `position` runs from a corner of the parent to the same
    // corner of the control: anchor {1, 0} with {-20, 20} leaves 20 free at the right and at the
    // bottom.
    platform::SceneObject& object =
        Child(parent, name, anchor, anchor, position, {ControlSize, ControlSize}, anchor);
    AddImage(object, Disc(), palette::ControlDisc);
    platform::SceneObject& iconObject = FillChild(&object.GetTransform(), "Icon", 16.0f);
    platform::Image& iconImage = AddImage(iconObject, IconSprite(icon), palette::Ink);
    // The icon lets the pointer through to the disc that carries the control.
    iconImage.ReceivesPointer = false;
    return {object, iconImage};
}

ToggleButton& CellToggle(platform::Transform* parent, const std::string& name)
{
    platform::SceneObject& object = Child(parent, name, {0, 1}, {0, 1}, {0, 0}, {CellSize, CellSize});
    // The tint is white because the cell sprites bring their own colours.
    platform::Image& background = AddImage(object, CellOff(), platform::Color::White(), true);
    auto& toggle = object.AddComponent<ToggleButton>();
    toggle.On = CellOn();
    toggle.Off = CellOff();
    toggle.TargetGraphic = &background;
    AddClickSound(object);
    return toggle;
}

HorizontalStrip HorizontalScroll(platform::SceneObject& parent)
{
    platform::SceneObject& viewport = FillChild(&parent.GetTransform(), "Viewport");
    viewport.AddComponent<platform::RectClip>();
    // The mask's graphic catches drags between the buttons, so the whole strip scrolls.
    AddImage(viewport, nullptr, {1, 1, 1, 0});
    // Anchored to the viewport's left edge with the pivot on that side, the content grows to the
    // right as it is fitted, and its start stays in place.
    platform::SceneObject& content =
        Child(&viewport.GetTransform(), "Content", {0, 0}, {0, 1}, {0, 0}, {0, 0}, {0, 0.5f});
    content.AddComponent<platform::FitToContent>().FitWidth = platform::FitToContent::FitMode::NaturalSize;
    auto& scroll = parent.AddComponent<platform::ScrollRect>();
    scroll.Viewport = viewport.GetComponent<platform::RectTransform>();
    scroll.Content = content.GetComponent<platform::RectTransform>();
    scroll.Horizontal = true;
    scroll.Vertical = false;
    scroll.Beyond = platform::ScrollRect::Overscroll::SpringBack;
    return {content, scroll};
}

platform::RowLayout& Row(platform::SceneObject& content, float spacing)
{
    auto& row = content.AddComponent<platform::RowLayout>();
    row.Spacing = spacing;
    row.Padding = {StripPadding, StripPadding, 0, 0};
    row.ChildrenAlignment = platform::BoxAlignment::MiddleLeft;
    // With all four switches off the buttons keep their own sizes, and the row only positions
    // them.
    row.SizesChildrenWidth = false;
    row.SizesChildrenHeight = false;
    row.ChildrenFillWidth = false;
    row.ChildrenFillHeight = false;
    return row;
}
ToggleButton& FlipToggle(platform::Transform* parent, glm::vec2 position)
{
    auto& flip = RoundControl<ToggleButton>(parent, "FlipButton", Icon::Flip, {0, 0}, position);
    platform::SceneObject& ring = FillChild(&flip.GetSceneObject().GetTransform(), "Ring");
    platform::Image& ringImage = AddImage(ring, RingOff(), platform::Color::White());
    // The ring covers the whole control, so it must let presses through.
    ringImage.ReceivesPointer = false;
    flip.On = RingOn();
    flip.Off = RingOff();
    flip.TargetGraphic = &ringImage;
    // The ring's sprite alone shows the state, so the control's general state feedback is off.
    flip.Feedback = platform::ControlBase::StateFeedback::None;
    return flip;
}

platform::Button& FullscreenControl(platform::Transform* parent, float margin)
{
    auto& fullscreen = RoundControl<platform::Button>(parent, "FullscreenButton", Icon::Fullscreen, {1, 0},
                                                      {-margin, margin});
    auto* rect = fullscreen.GetComponent<platform::RectTransform>();
    rect->SetPivot({0.5f, 0.5f});
    // The pivot has moved from the corner to the middle, so half the size is added to keep the
    // control where it was. With a margin of 20 and a size of 80 the centre is at (-60, 60) and
    // the edges are still 20 from the corner. Scaling or turning now works about the centre.
    rect->SetAnchoredPosition({-margin - ControlSize / 2, margin + ControlSize / 2});
    return fullscreen;
}

} // namespace widgets
