/*
 * Keeps one cached set of role lists per scene object, keyed by the object's address. Of looks the
 * object up, checks the entry against the object's present components and casts them again only
 * when something differs. Entries of vanished objects stay in the map until a later insert
 * triggers a purge.
 */
#include "platform/ui/UIComponents.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ControlGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ILayout.h"
#include "platform/ui/RectClip.h"
#include "platform/ui/RectTransform.h"

#include <unordered_map>

namespace platform
{
namespace
{
struct Entry
{
    // Weak: they tell when the object or one of its components is gone, and they keep a new object
    // from being mistaken for a dead one at the same address.
    std::weak_ptr<ObjectLife> ObjectAlive;
    const ObjectLife* ObjectLifeSeen = nullptr;
    // The components in the order Build saw them, so a reordering counts as a change too.
    std::vector<std::pair<const Component*, std::weak_ptr<ObjectLife>>> Seen;
    UIComponents Roles;
};

std::unordered_map<const SceneObject*, Entry>& Cache()
{
    static std::unordered_map<const SceneObject*, Entry> cache;
    return cache;
}

// Counts inserts, not the size of the map, so the cost of a purge is spread over thousands of new
// objects.
size_t g_InsertsSincePurge = 0;

// Compares addresses and lifetimes without a single cast, which is what makes a cache hit cheap.
bool StillValid(const Entry& entry, const SceneObject& object)
{
    if (entry.ObjectLifeSeen != object.Life().get() || entry.ObjectAlive.expired())
        return false;
    const size_t count = object.ComponentCount();
    if (count != entry.Seen.size())
        return false;
    for (size_t i = 0; i < count; ++i)
    {
        const auto& [component, alive] = entry.Seen[i];
        if (&object.GetComponentAt(i) != component || alive.expired())
            return false;
    }
    return true;
}

void Build(Entry& entry, const SceneObject& object)
{
    entry.ObjectAlive = object.Life();
    entry.ObjectLifeSeen = object.Life().get();
    entry.Seen.clear();
    // Empties the lists in place: a reference handed out earlier still points at this Roles, but
    // its contents are replaced.
    entry.Roles = UIComponents{};
    UIComponents& roles = entry.Roles;
    std::vector<std::pair<Component*, ILayoutSetter*>> others;
    for (size_t i = 0; i < object.ComponentCount(); ++i)
    {
        Component& component = object.GetComponentAt(i);
        entry.Seen.emplace_back(&component, component.Life());
        // For the single roles the first matching component wins. The tests are independent, so
        // one component can fill several roles.
        if (!roles.Rect)
            roles.Rect = dynamic_cast<RectTransform*>(&component);
        if (!roles.OwnCanvas)
            roles.OwnCanvas = dynamic_cast<Canvas*>(&component);
        if (!roles.Mask)
            roles.Mask = dynamic_cast<RectClip*>(&component);
        if (auto* graphic = dynamic_cast<Graphic*>(&component))
            roles.Graphics.push_back(graphic);
        if (auto* group = dynamic_cast<ControlGroup*>(&component))
            roles.Groups.push_back(group);
        if (auto* behaviour = dynamic_cast<RectComponent*>(&component))
            roles.Behaviours.push_back(behaviour);
        if (auto* element = dynamic_cast<ILayoutSizeSource*>(&component))
            roles.LayoutSizeSources.emplace_back(&component, element);
        if (auto* controller = dynamic_cast<ILayoutSetter*>(&component))
        {
            if (dynamic_cast<ILaysOutSelf*>(controller))
                roles.LayoutControllers.emplace_back(&component, controller);
            else
                others.emplace_back(&component, controller);
        }
        if (auto* ignorer = dynamic_cast<ILayoutOptOut*>(&component))
            roles.Ignorers.emplace_back(&component, ignorer);
    }
    // Components A (other), B (ILaysOutSelf) and C (other) come out as B, A, C.
    roles.LayoutControllers.insert(roles.LayoutControllers.end(), others.begin(), others.end());
}
} // namespace

const UIComponents& UIComponents::Of(const SceneObject& object)
{
    auto& cache = Cache();
    auto it = cache.find(&object);
    if (it != cache.end())
    {
        if (!StillValid(it->second, object))
            Build(it->second, object);
        return it->second.Roles;
    }
    // The 4097th insert since the last purge triggers the next one. It runs before the new entry
    // is added.
    if (++g_InsertsSincePurge > 4096)
    {
        // Forget objects that are gone. Only dead entries are erased: references to live ones a
        // caller may hold stay valid.
        g_InsertsSincePurge = 0;
        std::erase_if(cache, [](const auto& item) { return item.second.ObjectAlive.expired(); });
    }
    // An unordered_map keeps references to its elements valid when it rehashes, so this insert
    // does not disturb lists that callers hold for other objects.
    Entry& entry = cache[&object];
    Build(entry, object);
    return entry.Roles;
}
} // namespace platform
