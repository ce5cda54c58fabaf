/*
 * Combines the group settings in force on an object by walking from it up through its parents:
 * alphas multiply, and a flag stays true only while every enabled group met has it true.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/scene/SceneObject.h"

#include <vector>

namespace platform
{
CanvasGroup::Combined CanvasGroup::Resolve(const SceneObject& object)
{
    Combined combined;
    std::vector<CanvasGroup*> groups;
    for (const Transform* at = &object.GetTransform(); at; at = at->Parent())
    {
        groups.clear();
        at->GetSceneObject().GetComponents(groups);
        bool stop = false;
        for (const CanvasGroup* group : groups)
        {
            if (!group->IsActiveAndEnabled())
                continue;
            combined.Alpha *= group->Alpha;
            combined.Interactable = combined.Interactable && group->Interactable;
            combined.BlocksRaycasts = combined.BlocksRaycasts && group->BlocksRaycasts;
            stop = stop || group->IgnoreParentGroups;
        }
        // Tested after the inner loop, so all enabled groups on the stopping object still count.
        if (stop)
            break;
    }
    return combined;
}
} // namespace platform
