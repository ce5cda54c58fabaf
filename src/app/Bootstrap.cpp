/*
 * Adds the UI scene to the running ones unless it is already loaded, and only warns when that
 * scene is not registered.
 */
#include "app/Bootstrap.h"

#include "platform/device/Log.h"
#include "platform/scene/Scene.h"

void Bootstrap::Setup()
{
    if (platform::SceneManager::IsLoaded(UIScene))
        return;
    if (!platform::SceneManager::IsRegistered(UIScene))
    {
        platform::Log().warn("Bootstrap: no scene named {} is registered", UIScene);
        return;
    }
    platform::SceneManager::LoadScene(UIScene, platform::LoadSceneMode::Additive);
}
