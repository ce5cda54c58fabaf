#include "scenes/UIScene.h"

#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "scenes/UITemplates.h"
#include "widgets/Widgets.h"

namespace
{
// Over the screens, under every dialog.
constexpr int ButtonsOrder = 500;
} // namespace

void RegisterUIScene()
{
    platform::SceneManager::Register("UIScene",
                                     [](platform::Scene&)
                                     {
                                         platform::SceneObject& buttons =
                                             uiw::RootCanvas(nullptr, "UISceneButtons", ButtonsOrder);
                                         uitemplates::BuildOptionsButton(&buttons.GetTransform());
                                         uitemplates::BuildOptionDialog(nullptr);
                                         uitemplates::BuildTutorial(nullptr);
                                         uitemplates::BuildPersistentOverlays();
                                     });
}
