/*
 * Publishes the critical error sink first, registers the templates only if an asset service
 * exists, and leaves sound and overlays to first-scene hooks held as members.
 */
#include "scenes/AppWiring.h"

#include "platform/assets/AssetService.h"
#include "platform/scene/Scene.h"
#include "scenes/UITemplates.h"
#include "ui/SoundSubsystem.h"

AppWiring::AppWiring() : m_CriticalErrorRegistration(CriticalErrorSink::SetCurrent(m_CriticalErrors))
{
    if (platform::AssetService::Exists())
        scenes::RegisterTemplates(platform::AssetService::Current());
    m_SoundInstall = SoundSubsystem::InstallOnFirstSceneLoad();
    m_OverlaysInstall =
        platform::SceneManager::AddFirstSceneLoadedHook([] { scenes::BuildPersistentOverlays(); });
}
