#include "platform/ui/LayoutPass.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/ILayout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIComponents.h"

#include <vector>

namespace platform
{
namespace
{
// Children first, so a group sees its children's sizes.
void CalculateInputs(const Transform& transform, bool horizontal)
{
    const SceneObject& object = transform.GetSceneObject();
    if (!object.ActiveInHierarchy())
        return;
    for (size_t i = 0; i < transform.ChildCount(); ++i)
        CalculateInputs(transform.GetChild(i), horizontal);
    const UIComponents& roles = UIComponents::Of(object);
    if (roles.LayoutSizeSources.empty())
        return;
    // A copy: the elements' code may change the object's components.
    const auto elements = roles.LayoutSizeSources;
    for (const auto& [component, element] : elements)
    {
        if (!component->IsActiveAndEnabled())
            continue;
        if (horizontal)
            element->CollectWidths();
        else
            element->CollectHeights();
    }
}

// Parents first: an object sizes itself (self-controllers) before its groups place the children.
void Control(const Transform& transform, bool horizontal)
{
    const SceneObject& object = transform.GetSceneObject();
    if (!object.ActiveInHierarchy())
        return;
    if (const UIComponents& roles = UIComponents::Of(object); !roles.LayoutControllers.empty())
    {
        // A copy: a controller may change the object's components.
        const auto controllers = roles.LayoutControllers;
        for (const auto& [component, controller] : controllers)
        {
            if (!component->IsActiveAndEnabled())
                continue;
            if (horizontal)
                controller->PlaceHorizontally();
            else
                controller->PlaceVertically();
        }
    }
    for (size_t i = 0; i < transform.ChildCount(); ++i)
        Control(transform.GetChild(i), horizontal);
}
} // namespace

void LayoutPass::ForceRebuildLayoutImmediate(RectTransform& root)
{
    const Transform& transform = root.GetTransform();
    CalculateInputs(transform, true);
    Control(transform, true);
    CalculateInputs(transform, false);
    Control(transform, false);
}
} // namespace platform
