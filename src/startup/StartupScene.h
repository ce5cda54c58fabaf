#pragma once
// The start-up scene "Startup", until the title flow takes over: it shows the title art, checks
// the content catalogue, downloads what the label "Preload" needs (progress in the log), and then
// puts the default character from the configuration on stage. It says in the log what it did.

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

    Stage CurrentStage() const { return m_Stage; }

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
void RegisterStartupScene();
