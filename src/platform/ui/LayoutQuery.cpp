#include "platform/ui/LayoutQuery.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/ILayout.h"
#include "platform/ui/UIComponents.h"

namespace platform
{
namespace
{
template <class Getter> float LayoutProperty(const RectTransform& rect, Getter getter, float fallback)
{
    float value = fallback;
    int best = -2147483647;
    for (const auto& [component, element] : UIComponents::Of(rect.GetSceneObject()).LayoutSizeSources)
    {
        if (!component->IsActiveAndEnabled())
            continue;
        const float candidate = getter(*element);
        if (candidate < 0.0f)
            continue;
        const int priority = element->LayoutPriority();
        if (priority > best)
        {
            best = priority;
            value = candidate;
        }
        else if (priority == best && candidate > value)
            value = candidate;
    }
    return value;
}
} // namespace

float LayoutQuery::GetMinSize(const RectTransform& rect, int axis)
{
    return axis == 0 ? LayoutProperty(
                           rect, [](const ILayoutSizeSource& e) { return e.MinWidth(); }, 0.0f)
                     : LayoutProperty(
                           rect, [](const ILayoutSizeSource& e) { return e.MinHeight(); }, 0.0f);
}

float LayoutQuery::GetPreferredSize(const RectTransform& rect, int axis)
{
    const float preferred =
        axis == 0 ? LayoutProperty(
                        rect, [](const ILayoutSizeSource& e) { return e.PreferredWidth(); }, 0.0f)
                  : LayoutProperty(
                        rect, [](const ILayoutSizeSource& e) { return e.PreferredHeight(); }, 0.0f);
    const float min = GetMinSize(rect, axis);
    return preferred > min ? preferred : min;
}

float LayoutQuery::GetFlexibleSize(const RectTransform& rect, int axis)
{
    return axis == 0 ? LayoutProperty(
                           rect, [](const ILayoutSizeSource& e) { return e.FlexibleWidth(); }, 0.0f)
                     : LayoutProperty(
                           rect, [](const ILayoutSizeSource& e) { return e.FlexibleHeight(); }, 0.0f);
}

bool LayoutQuery::IsIgnored(const RectTransform& rect)
{
    for (const auto& [component, ignorer] : UIComponents::Of(rect.GetSceneObject()).Ignorers)
        if (component->IsActiveAndEnabled() && ignorer->IgnoreLayout())
            return true;
    return false;
}
} // namespace platform
