/*
 * Resolves a group name or hash to an index, then gives each listed object the active state its
 * bit in that group's mask asks for.
 */
#include "ui/ActiveGroupSet.h"

#include "platform/scene/SceneObject.h"
#include "ui/HashedName.h"

void ActiveGroupSet::SetGroup(std::string_view group)
{
    SetGroup(ui::HashName(group));
}

void ActiveGroupSet::SetGroup(int32_t nameHash)
{
    for (size_t i = 0; i < Groups.size(); ++i)
        if (Groups[i].NameHash == nameHash)
            return Apply(static_cast<int32_t>(i));
}

void ActiveGroupSet::Apply(int32_t group)
{
    if (group == m_ActiveGroup)
        return;
    m_ActiveGroup = group;
    const uint64_t mask = Groups[static_cast<size_t>(group)].ActiveMask;
    // Shifting a 64-bit mask by 64 or more is undefined, hence the second bound.
    for (size_t i = 0; i < Objects.size() && i < MaxObjects; ++i)
    {
        platform::SceneObject* object = Objects[i].Get();
        const bool active = ((mask >> i) & 1u) != 0;
        if (object && object->ActiveSelf() != active)
            object->SetActive(active);
    }
}
