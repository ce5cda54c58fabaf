#pragma once
// Small helpers used across the app.

#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Task.h"

struct TaskExtensions
{
    // Nobody awaits the task; if it faults, its exception goes to the log.
    template <class T> static void Forget(const platform::Task<T>& task) { platform::Forget(task); }
};

struct AssetRequestUtility
{
    // Releases a valid handle and leaves the caller's handle empty; an empty one is left alone, so
    // releasing twice is harmless. Works for any handle with IsValid() and Release().
    template <class Handle> static void SafeRelease(Handle& handle)
    {
        if (!handle.IsValid())
            return;
        handle.Release();
        handle = Handle();
    }
};

struct ComponentExtension
{
    // Nothing for a null component or an object already in that state.
    static void SetSceneObjectActiveSafe(platform::Component* component, bool active)
    {
        if (!component || component->GetSceneObject().ActiveSelf() == active)
            return;
        component->GetSceneObject().SetActive(active);
    }
};
