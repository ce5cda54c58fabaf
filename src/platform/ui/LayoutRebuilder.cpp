/*
 * Lays out a subtree in four recursive walks: measure widths, set horizontal layout, measure
 * heights, set vertical layout. Measuring goes from the leaves up and setting from the root down,
 * so a parent measures from finished children and a child is laid out within a parent already
 * sized. Both kinds of walk find their components by dynamic_cast. An inactive object ends the
 * walk there, so its whole subtree keeps its old layout.
 */
#include "platform/ui/LayoutRebuilder.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/ILayout.h"
#include "platform/ui/RectTransform.h"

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
    for (size_t i = 0; i < object.ComponentCount(); ++i)
    {
        Component& component = object.GetComponentAt(i);
        auto* element = dynamic_cast<ILayoutElement*>(&component);
        if (!element || !component.IsActiveAndEnabled())
            continue;
        if (horizontal)
            element->CalculateLayoutInputHorizontal();
        else
            element->CalculateLayoutInputVertical();
    }
}

// Parents first: an object sizes itself (self-controllers) before its groups place the children.
void Control(const Transform& transform, bool horizontal, std::vector<ILayoutController*>& scratch)
{
    const SceneObject& object = transform.GetSceneObject();
    if (!object.ActiveInHierarchy())
        return;
    scratch.clear();
    // Pass 0 gathers the self-controllers and pass 1 the rest, keeping component order within
    // each. With a group listed before a self-controller on one object, the self-controller still
    // runs first, and the group then places children inside the new size.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < object.ComponentCount(); ++i)
        {
            Component& component = object.GetComponentAt(i);
            auto* controller = dynamic_cast<ILayoutController*>(&component);
            if (!controller || !component.IsActiveAndEnabled())
                continue;
            const bool self = dynamic_cast<ILayoutSelfController*>(controller) != nullptr;
            if (self == (pass == 0))
                scratch.push_back(controller);
        }
    // The scratch list is reused by the children; this object's controllers run first.
    const std::vector<ILayoutController*> controllers = scratch;
    for (ILayoutController* controller : controllers)
    {
        if (horizontal)
            controller->SetLayoutHorizontal();
        else
            controller->SetLayoutVertical();
    }
    // The children come last because their own controllers may read the rectangle this object's
    // controllers have just set.
    for (size_t i = 0; i < transform.ChildCount(); ++i)
        Control(transform.GetChild(i), horizontal, scratch);
}
} // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& root)
{
    const Transform& transform = root.GetTransform();
    std::vector<ILayoutController*> scratch;
    // The horizontal axis is finished before heights are measured, so an element's height may
    // depend on its final width. Swapping the two halves would measure heights against stale
    // widths.
    CalculateInputs(transform, true);
    Control(transform, true, scratch);
    CalculateInputs(transform, false);
    Control(transform, false, scratch);
}
} // namespace platform
