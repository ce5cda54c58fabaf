/*
 * Answers a layout size question by scanning the size sources that UIComponents lists for one
 * object. The three size queries pass a getter for the asked axis to a shared template, which
 * picks the winner. Each call scans afresh and keeps nothing, so an answer is only as recent as
 * the values the sources hold at that moment.
 */
#include "platform/ui/LayoutQuery.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/ILayout.h"
#include "platform/ui/UIComponents.h"

namespace platform
{
namespace
{
// Returns `fallback` when no enabled source gives a size of zero or more.
template <class Getter> float LayoutProperty(const RectTransform& rect, Getter getter, float fallback)
{
    float value = fallback;
    int best = -2147483647;
    for (const auto& [component, element] : UIComponents::Of(rect.GetSceneObject()).LayoutSizeSources)
    {
        if (!component->IsActiveAndEnabled())
            continue;
        const float candidate = getter(*element);
        // A negative size means no opinion, so the source is skipped before its priority counts. A
        // LayoutSize left at -1 with priority 1 therefore doesn't hide a 40 from a priority 0
        // source.
        if (candidate < 0.0f)
            continue;
        const int priority = element->SizePriority();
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

float LayoutQuery::GetLeastSize(const RectTransform& rect, int axis)
{
    return axis == 0 ? LayoutProperty(
                           rect, [](const ILayoutSizeSource& e) { return e.LeastWidth(); }, 0.0f)
                     : LayoutProperty(
                           rect, [](const ILayoutSizeSource& e) { return e.LeastHeight(); }, 0.0f);
}

// Least and natural sizes are resolved separately and may come from different components, so they
// can disagree: natural 40 with least 60 gives 60.
float LayoutQuery::GetNaturalSize(const RectTransform& rect, int axis)
{
    const float preferred =
        axis == 0 ? LayoutProperty(
                        rect, [](const ILayoutSizeSource& e) { return e.NaturalWidth(); }, 0.0f)
                  : LayoutProperty(
                        rect, [](const ILayoutSizeSource& e) { return e.NaturalHeight(); }, 0.0f);
    const float min = GetLeastSize(rect, axis);
    return preferred > min ? preferred : min;
}

float LayoutQuery::GetStretchSize(const RectTransform& rect, int axis)
{
    return axis == 0 ? LayoutProperty(
                           rect, [](const ILayoutSizeSource& e) { return e.StretchWidth(); }, 0.0f)
                     : LayoutProperty(
                           rect, [](const ILayoutSizeSource& e) { return e.StretchHeight(); }, 0.0f);
}

bool LayoutQuery::IsIgnored(const RectTransform& rect)
{
    // One enabled component that opts out is enough; a disabled one has no say.
    for (const auto& [component, ignorer] : UIComponents::Of(rect.GetSceneObject()).Ignorers)
        if (component->IsActiveAndEnabled() && ignorer->LeftOutOfLayout())
            return true;
    return false;
}
} // namespace platform
