#pragma once
// The controls the editing screens are made of: round icon controls for the stage view, picker
// cells that show their selection, and sideways-scrolling strips. Sizes are in units of the
// screens' reference canvas.

#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "ui/PredefinedSound.h"
#include "widgets/ControlArt.h"
#include "widgets/IconArt.h"
#include "widgets/Widgets.h"

#include <glm/glm.hpp>
#include <string>

namespace platform
{
class RowLayout;
class ScrollRect;
} // namespace platform
class ToggleButton;

namespace widgets
{
// A round control's diameter, and a picker cell's side.
inline constexpr float ControlSize = 92.0f;
inline constexpr float CellSize = 140.0f;
// The inner margin of strips and grids.
inline constexpr int StripPadding = 12;

// Taps on `object`'s button play `sound`.
void AddClickSound(platform::SceneObject& object, PredefinedSound sound = PredefinedSound::Accept);

// A round control's object: a white disc with a white icon tinted ink over it, `ControlSize`
// across, anchored and pivoted at `anchor`. `Icon` is the button's target graphic, so the button's
// state tints the icon and a disabled control greys out.
struct RoundControlParts
{
    platform::SceneObject& Object;
    platform::Image& Icon;
};
RoundControlParts BuildRoundControl(platform::Transform* parent, const std::string& name, widgets::Icon icon,
                                    glm::vec2 anchor, glm::vec2 position);

// A round control that is a `ButtonType` (a Button or a ToggleButton) and clicks audibly.
template <class ButtonType>
ButtonType& RoundControl(platform::Transform* parent, const std::string& name, widgets::Icon icon,
                         glm::vec2 anchor, glm::vec2 position)
{
    RoundControlParts parts = BuildRoundControl(parent, name, icon, anchor, position);
    auto& button = parts.Object.template AddComponent<ButtonType>();
    button.TargetGraphic = &parts.Icon;
    AddClickSound(parts.Object);
    return button;
}

// The flip toggle: a round toggle whose state shows as an accent ring over the disc.
ToggleButton& FlipToggle(platform::Transform* parent, glm::vec2 position);
// The full-screen control in the bottom-right corner, `margin` in from both edges. Pivoted at its
// centre, so standing it upside down (to point back) keeps it in place.
platform::Button& FullscreenControl(platform::Transform* parent, float margin);

// A picker cell: a toggle over a nine-sliced cell frame that turns to the accent frame when on.
// Anchored to the top-left, `CellSize` square (a grid layout places it).
ToggleButton& CellToggle(platform::Transform* parent, const std::string& name);

// A horizontal scroll view filling `parent`. Content is anchored to the left and as tall as the
// view, and grows sideways with what it holds.
struct HorizontalStrip
{
    platform::SceneObject& Content;
    platform::ScrollRect& Scroll;
};
HorizontalStrip HorizontalScroll(platform::SceneObject& parent);

// Lays out `content`'s children in one left-aligned row at their own sizes, `spacing` apart.
platform::RowLayout& Row(platform::SceneObject& content, float spacing);
} // namespace widgets
