#pragma once
// The developer's shortcut past the title ("--scene Startup"): it shows the title art, checks the
// content catalogue, downloads what the label "Preload" needs without asking (progress in the
// log) and loads the main scene. Scripted runs that test the screens behind the title start here.

#include "platform/assets/AssetHandle.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"
#include "platform/text/LocalizedString.h"

namespace platform
{
class Sprite;
}

class StartupFlow : public platform::Component
{
public:
    enum class Stage
    {
        Checking,
        Downloading,
        Staged,
        Failed
    };

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    platform::Routine Run();
    void StageDefaultCharacter();

    Stage m_Stage = Stage::Checking;
    platform::LocalizedString m_Status{"UI", "CheckingUpdates"};
    platform::AssetHandle<platform::Sprite> m_Title;
    platform::Ref<platform::SceneObject> m_TitleObject;
};

// Registers "Startup". Needs an AssetService, a Renderer and the localisation service.
namespace startup
{
void RegisterStartupScene();
} // namespace startup
