#pragma once
// The buttons of a dialog or window panel: labelled buttons along the panel's bottom edge, and the
// dimmed backdrop behind the panel made a button, so a tap outside the panel answers the dialog.

#include "platform/render/Color.h"
#include "ui/PredefinedSound.h"

#include <glm/vec2.hpp>
#include <string>

namespace platform
{
class Button;
class Image;
class Transform;
} // namespace platform

namespace widgets
{
inline constexpr glm::vec2 PanelButtonSize{190.0f, 64.0f};

// A button labelled with the string-table entry `entry`, anchored at the bottom centre of `panel`
// and placed `position` units from there; a click plays `sound`.
platform::Button& PanelButton(platform::Transform* panel, const std::string& name, const std::string& entry,
                              const platform::Color& color, glm::vec2 position,
                              glm::vec2 size = PanelButtonSize,
                              PredefinedSound sound = PredefinedSound::Accept);

// Makes the backdrop a button that shows no press of its own (it stays as dim as it is).
platform::Button& BackdropButton(platform::Image& backdrop);
} // namespace widgets
