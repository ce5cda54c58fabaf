/*
 * Registers a callback under the name "UIScene" that assembles the shared interface from the
 * template builders. The options button gets a canvas of its own, while the dialogs stand at the
 * scene root.
 */
#include "scenes/UIScene.h"

#include "app/ReviewPrompt.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "scenes/UITemplates.h"
#include "widgets/ControlName.h"
#include "widgets/Widgets.h"

namespace
{
// Over the screens, under their pop-ups (which draw at 600 and dim these buttons too) and under
// every dialog.
constexpr int ButtonsOrder = 500;
} // namespace

void scenes::RegisterUIScene()
{
    platform::SceneManager::Register(
        "UIScene",
        [](platform::Scene&)
        {
            platform::SceneObject& buttons = widgets::OverlayCanvas(nullptr, "UISceneButtons", ButtonsOrder);
            platform::SceneObject& options = scenes::BuildOptionsButton(&buttons.GetTransform());
            widgets::NameControl(options, "Options",
                                 widgets::BuildControlNameTooltip(&buttons.GetTransform()));
            scenes::BuildOptionDialog(nullptr);
            scenes::BuildTutorial(nullptr);
            // The dialog is tied to ReviewPrompt by its ID, and SetName replaces the name the
            // builder made from that ID.
            scenes::BuildConfirmDialog(nullptr, ReviewPrompt::DialogID, "ReviewPrompt")
                .SetName("ReviewDialog");
            // Checks for existing overlays first, so running this callback again adds no second
            // set.
            scenes::BuildPersistentOverlays();
        });
}
