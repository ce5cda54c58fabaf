#pragma once
// Showing or hiding a component's object through a pointer that may be null.

#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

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
