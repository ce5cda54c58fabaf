#pragma once
// A component that plays one clip at a time on a mixer channel of its own. Volume and mute apply at
// once, also to a sound already playing; Play always starts the clip from the beginning and cuts off
// what was playing. Without an audio device everything works silently: IsPlaying reports what would
// be heard (until the clip's length has passed, or forever when looping). While the device is still
// opening, a looping clip starts once it opens and a short one is not heard. Frame thread only.

#include "platform/audio/AudioClip.h"
#include "platform/device/Clock.h"
#include "platform/scene/Component.h"

#include <chrono>
#include <cstdint>
#include <memory>

namespace platform
{
class AudioSource final : public Component
{
public:
    AudioSource() = default;
    // Copies the configuration only; the copy gets its own channel when it first plays.
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& Clip() const { return m_Clip; }
    // Changing the clip stops the one playing.
    void SetClip(std::shared_ptr<AudioClip> clip);

    float Volume() const { return m_Volume; }
    void SetVolume(float volume); // clamped to 0..1
    bool Loop() const { return m_Loop; }
    void SetLoop(bool loop) { m_Loop = loop; } // applies from the next Play
    bool Mute() const { return m_Mute; }
    void SetMute(bool mute);

    void Play();
    void Stop();
    bool IsPlaying() const;

    // Re-applies volume to the channel (the listener's volume changed).
    void ApplyVolume();

protected:
    void OnDisable() override { Stop(); }

private:
    bool HaveChannel() const;

    std::shared_ptr<AudioClip> m_Clip;
    float m_Volume = 1.0f;
    bool m_Loop = false;
    bool m_Mute = false;

    int m_Channel = -1;
    std::uint32_t m_ChannelGeneration = 0;
    // Silent bookkeeping: what a listener would hear if there were a device.
    bool m_SilentPlaying = false;
    MonotonicClock::time_point m_SilentStarted{};
};
} // namespace platform
