#pragma once
// Settings for a whole subtree of UI: its alpha multiplies every graphic below, and it can make
// the controls below non-interactive or invisible to pointers. Groups nest (alphas multiply, any
// false wins) unless a group ignores the ones above it.
// Frame thread only, like every component.

#include "platform/scene/FrameChanges.h"
#include "platform/ui/RectComponent.h"

namespace platform
{
// Its fields are written directly (fades step Alpha every frame), so it is watched, not marked.
class ControlGroup final : public RectComponent, public FrameChanges::Watched
{
public:
    float Alpha = 1.0f;
    // Controls below accept input.
    bool Interactable = true;
    // Graphics below take part in ray tests.
    bool BlocksPointer = true;
    // This group's values replace those of groups further up instead of combining with them.
    bool IgnoreParentGroups = false;

    // The combined values of every enabled group on `object` and above it.
    struct Combined
    {
        float Alpha = 1.0f;
        bool Interactable = true;
        bool BlocksPointer = true;
    };
    static Combined Resolve(const class SceneObject& object);

    uint64_t Hash() const override
    {
        return FrameChanges::HashValue(FrameChanges::HashValue(0, Alpha), IgnoreParentGroups);
    }

protected:
    void OnEnable() override { StartWatching(); }
    void OnDisable() override { StopWatching(); }
};
} // namespace platform
