#pragma once
// Switches whole groups of objects on and off by a group name: each group is a bit mask over
// `Objects` (bit i: Objects[i] active). Only objects whose state differs are touched, and applying
// the group already applied does nothing, so objects hidden by someone else meanwhile stay hidden.

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

#include <cstdint>
#include <string_view>
#include <vector>

class ActiveGroupSet : public platform::Component
{
public:
    static constexpr size_t MaxObjects = 64;

    struct Group
    {
        int32_t NameHash = 0;
        uint64_t ActiveMask = 0;
    };

    // At most MaxObjects; objects beyond bit 63 are never switched.
    std::vector<platform::Ref<platform::SceneObject>> Objects;
    std::vector<Group> Groups;

    void SetGroup(std::string_view group);
    // The first group with this hash; nothing changes when none has it.
    void SetGroup(int32_t nameHash);
    int32_t ActiveGroup() const { return m_ActiveGroup; }

private:
    void Apply(int32_t group);
    int32_t m_ActiveGroup = -1;
};
