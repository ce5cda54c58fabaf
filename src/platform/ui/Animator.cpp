/*
 * Turns flag changes into eased property values and pushes them to the bound setters. SetFlag
 * re-aims the track of each motion tied to the flag, Advance moves the running tracks, and both
 * hand values to Publish. TrackOf makes a track on first use and seeds it from Motions, so a
 * motion added after that does not reseed it.
 */
#include "platform/ui/Animator.h"

#include "platform/scene/Engine.h"

#include <algorithm>
#include <cmath>

namespace platform
{
int32_t Animator::NameHash(std::string_view name)
{
    uint32_t hash = 2166136261u;
    for (const char c : name)
    {
        // Where char is signed, a byte above 127 would sign-extend and change the upper hash bits
        // without this cast.
        hash ^= static_cast<uint8_t>(c);
        hash *= 16777619u;
    }
    return static_cast<int32_t>(hash);
}

// The tracks are left behind too, so a clone taken mid-motion starts at rest, at the values its
// copied flags give.
Animator::Animator(const Animator& other) : Component(other), Motions(other.Motions), m_Bools(other.m_Bools)
{
}

void Animator::AddMotion(std::string_view parameter, std::string_view property, float whenFalse,
                         float whenTrue, float seconds)
{
    Motions.push_back({NameHash(parameter), NameHash(property), whenFalse, whenTrue, seconds});
}

bool Animator::IsFlagSet(int32_t parameter) const
{
    auto it = m_Bools.find(parameter);
    return it != m_Bools.end() && it->second;
}

Animator::Track& Animator::TrackOf(int32_t property) const
{
    auto it = m_Tracks.find(property);
    if (it != m_Tracks.end())
        return it->second;
    // A property starts where its parameter's current value puts it.
    Track track;
    for (const Motion& motion : Motions)
        if (motion.Property == property)
        {
            track.Value = IsFlagSet(motion.Parameter) ? motion.WhenTrue : motion.WhenFalse;
            break;
        }
    track.From = track.To = track.Value;
    return m_Tracks.emplace(property, track).first->second;
}

float Animator::PropertyValue(int32_t property) const
{
    return TrackOf(property).Value;
}

void Animator::Bind(std::string_view property, std::function<void(float)> setter)
{
    const int32_t id = NameHash(property);
    setter(PropertyValue(id));
    m_Bindings[id].push_back(std::move(setter));
}

bool Animator::IsMoving() const
{
    return std::any_of(m_Tracks.begin(), m_Tracks.end(),
                       [](const auto& entry) { return entry.second.Running; });
}

void Animator::SetFlag(int32_t parameter, bool value)
{
    const bool previous = IsFlagSet(parameter);
    m_Bools[parameter] = value;
    // A flag that was never set reads as false, so first setting it to false records it but moves
    // nothing.
    if (previous == value)
        return;
    for (const Motion& motion : Motions)
    {
        if (motion.Parameter != parameter)
            continue;
        Track& track = TrackOf(motion.Property);
        track.From = track.Value;
        track.To = value ? motion.WhenTrue : motion.WhenFalse;
        track.Elapsed = 0.0f;
        if (Engine::Exists())
            Engine::Current().RequestFrame(); // this frame's update may have run already
        // Turning back halfway takes half the time: the speed stays that of the full motion.
        const float span = std::abs(motion.WhenTrue - motion.WhenFalse);
        // With values 0 and 200 over 0.25 s, turning back at 50 gives 0.25 * 50 / 200 = 0.0625 s.
        track.Duration = span > 0.0f ? motion.Seconds * std::abs(track.To - track.From) / span : 0.0f;
        track.Running = true;
        // Advance skips tracks that are not running, so a jump has to publish its value here.
        if (track.Duration <= 0.0f)
        {
            track.Running = false;
            track.Value = track.To;
            Publish(motion.Property, track.Value);
        }
    }
}

void Animator::Advance(float seconds)
{
    for (auto& [property, track] : m_Tracks)
    {
        if (!track.Running)
            continue;
        track.Elapsed += std::max(0.0f, seconds);
        const float t = track.Duration > 0.0f ? std::clamp(track.Elapsed / track.Duration, 0.0f, 1.0f) : 1.0f;
        const float eased = t * t * (3.0f - 2.0f * t);
        track.Value = t >= 1.0f ? track.To : track.From + (track.To - track.From) * eased;
        // Settled before Publish, so a setter that calls SetFlag can restart the track without
        // being overwritten.
        track.Running = t < 1.0f;
        Publish(property, track.Value);
    }
}

void Animator::OnUpdate()
{
    Advance(Engine::Current().DeltaTime());
    if (IsMoving())
        Engine::Current().RequestFrame(); // the motion goes on in the next frame
}

void Animator::Publish(int32_t property, float value)
{
    auto it = m_Bindings.find(property);
    if (it == m_Bindings.end())
        return;
    // A copy, because a setter may call Bind for the same property and reallocate the stored
    // vector.
    const std::vector<std::function<void(float)>> setters = it->second;
    for (const auto& setter : setters)
        setter(value);
}
} // namespace platform
