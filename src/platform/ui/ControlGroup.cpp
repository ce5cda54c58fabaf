/*
 * Resolves the alpha and input flags that apply to an object from the enabled groups on it and its
 * ancestors, nearest first.
 */
#include "platform/ui/ControlGroup.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/UIComponents.h"

#include <vector>

namespace platform
{
ControlGroup::Combined ControlGroup::Resolve(const SceneObject& object)
{
    Combined combined;
    for (const Transform* at = &object.GetTransform(); at; at = at->Parent())
    {
        bool stop = false;
        for (const ControlGroup* group : UIComponents::Of(at->GetSceneObject()).Groups)
        {
            if (!group->IsActiveAndEnabled())
                continue;
            // Nested groups at 0.5 and 0.5 give 0.25.
            combined.Alpha *= group->Alpha;
            combined.Interactable = combined.Interactable && group->Interactable;
            combined.BlocksPointer = combined.BlocksPointer && group->BlocksPointer;
            stop = stop || group->IgnoreParentGroups;
        }
        // The stopping group's own values are already included; only objects further up are
        // skipped.
        if (stop)
            break;
    }
    return combined;
}
} // namespace platform
