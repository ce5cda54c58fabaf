#pragma once
// A small animation controller: bool parameters, addressed by the 32-bit hash of their names, drive
// named float properties. Each motion ties a property to a parameter with the value it has while
// the parameter is false and while it is true; when the parameter flips, the property eases from
// where it is to the other value over the motion's time (proportionally less when it turns back
// halfway). Enough for a panel that opens and closes.
//
// Components read a property (PropertyValue) or bind a setter that runs whenever it changes; bindings are
// run-time wiring made in OnCreate and are not copied with a clone. Properties advance in OnUpdate.
// Frame thread only, like every component.

#include "platform/scene/Component.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string_view>
#include <vector>

namespace platform
{
class Animator final : public Component
{
public:
    // The name hash used for parameters, properties and states (FNV-1a).
    static int32_t NameHash(std::string_view name);

    struct Motion
    {
        int32_t Parameter = 0;
        int32_t Property = 0;
        float WhenFalse = 0.0f;
        float WhenTrue = 1.0f;
        float Seconds = 0.25f;
    };
    std::vector<Motion> Motions;
    void AddMotion(std::string_view parameter, std::string_view property, float whenFalse, float whenTrue,
                   float seconds);

    Animator() = default;
    Animator(const Animator& other);

    void SetFlag(int32_t parameter, bool value);
    void SetFlag(std::string_view parameter, bool value) { SetFlag(NameHash(parameter), value); }
    bool IsFlagSet(int32_t parameter) const;
    bool IsFlagSet(std::string_view parameter) const { return IsFlagSet(NameHash(parameter)); }

    // A property's current value (its false value before anything moved it; 0 when no motion names it).
    float PropertyValue(int32_t property) const;
    float PropertyValue(std::string_view property) const { return PropertyValue(NameHash(property)); }
    // Calls `setter` with the property's value now and whenever it changes.
    void Bind(std::string_view property, std::function<void(float)> setter);
    // Some property is still on its way.
    bool IsMoving() const;

    // Advances the properties by `seconds` (OnUpdate does this with the frame time).
    void Advance(float seconds);

protected:
    void OnUpdate() override;

private:
    struct Track
    {
        float Value = 0.0f;
        float From = 0.0f;
        float To = 0.0f;
        float Elapsed = 0.0f;
        float Duration = 0.0f;
        bool Running = false;
    };
    Track& TrackOf(int32_t property) const;
    void Publish(int32_t property, float value);

    std::map<int32_t, bool> m_Bools;
    mutable std::map<int32_t, Track> m_Tracks;
    std::map<int32_t, std::vector<std::function<void(float)>>> m_Bindings;
};
} // namespace platform
