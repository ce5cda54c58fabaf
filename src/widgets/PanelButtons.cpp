/*
 * Builds a panel's labelled buttons and turns its backdrop into a button, leaving the click
 * handlers to the caller.
 */
#include "widgets/PanelButtons.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "widgets/Controls.h"
#include "widgets/Widgets.h"

namespace widgets
{
platform::Button& PanelButton(platform::Transform* panel, const std::string& name, const std::string& entry,
                              const platform::Color& color, glm::vec2 position, glm::vec2 size,
                              PredefinedSound sound)
{
    platform::Button& button = widgets::Button(panel, name, Entry(entry), color);
    // Anchors and pivot share the bottom centre, so a position of {0, 20} puts the button's bottom
    // edge 20 units above the panel's, whatever its height.
    Place(button.GetSceneObject(), {0.5f, 0.0f}, {0.5f, 0.0f}, position, size, {0.5f, 0.0f});
    AddClickSound(button.GetSceneObject(), sound);
    return button;
}

platform::Button& BackdropButton(platform::Image& backdrop)
{
    auto& button = backdrop.GetSceneObject().AddComponent<platform::Button>();
    button.TargetGraphic = &backdrop;
    button.Feedback = platform::ControlBase::StateFeedback::None;
    return button;
}
} // namespace widgets
