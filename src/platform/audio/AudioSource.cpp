/*
 * Plays clips on mixer channels and keeps time for them by the clock while no device is open. Play
 * gets the converted sound from the clip, acquires a channel if the source has none for the
 * current device, sets the volume and starts the mixer. The channel is then kept from one play to
 * the next. Sources that have acquired a channel are listed, so a change of the listener volume
 * reaches them.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform
{
namespace
{
float g_ListenerVolume = 1.0f;
// Live sources, so a listener volume change reaches sounds already playing.
std::vector<AudioSource*>& LiveSources()
{
    static std::vector<AudioSource*> sources;
    return sources;
}
} // namespace

float AudioListener::Volume()
{
    return g_ListenerVolume;
}

void AudioListener::SetVolume(float volume)
{
    g_ListenerVolume = std::clamp(volume, 0.0f, 1.0f);
    for (AudioSource* source : LiveSources())
        source->ApplyVolume();
}

AudioSource::AudioSource(const AudioSource& other)
    : Component(other), m_Clip(other.m_Clip), m_Volume(other.m_Volume), m_Loop(other.m_Loop),
      m_Mute(other.m_Mute)
{
}

AudioSource::~AudioSource()
{
    auto& sources = LiveSources();
    sources.erase(std::remove(sources.begin(), sources.end(), this), sources.end());
    if (HaveChannel())
        AudioDevice::Instance().ReleaseChannel(m_Channel);
}

// A channel number counts only for the device opening it came from. After a close and reopen the
// generation has moved on, say from 1 to 2, and the old number is ignored, since another source
// may own it by then.
bool AudioSource::HaveChannel() const
{
    const AudioDevice& device = AudioDevice::Instance();
    return m_Channel >= 0 && device.IsOpen() && m_ChannelGeneration == device.Generation();
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip)
{
    if (clip == m_Clip)
        return;
    Stop();
    m_Clip = std::move(clip);
}

void AudioSource::SetVolume(float volume)
{
    m_Volume = std::clamp(volume, 0.0f, 1.0f);
    ApplyVolume();
}

void AudioSource::SetMute(bool mute)
{
    m_Mute = mute;
    ApplyVolume();
}

void AudioSource::ApplyVolume()
{
    if (!HaveChannel())
        return;
    // A source at 0.5 under a listener at 0.5 plays at 0.25. Muting leaves m_Volume alone, so
    // unmuting restores it.
    const float volume = m_Mute ? 0.0f : m_Volume * AudioListener::Volume();
    mixer::SetVolume(m_Channel, volume);
}

void AudioSource::Play()
{
    Stop();
    if (!m_Clip)
        return;
    m_SilentPlaying = true;
    m_SilentStarted = std::chrono::steady_clock::now();
    mixer::Sound* chunk = m_Clip->Sound();
    if (!chunk)
    {
        // Silent bookkeeping is for a missing device only; a clip the mixer refused is not heard.
        AudioDevice& device = AudioDevice::Instance();
        m_SilentPlaying = !device.IsOpen();
        // Music asked for while the device is still opening starts when it opens; a short sound
        // is dropped, since it would come late.
        if (m_Loop && device.IsOpening())
            device.WhenOpen(
                [life = std::weak_ptr<ObjectLife>(Life()), this]
                {
                    const std::shared_ptr<ObjectLife> alive = life.lock();
                    // Stop clears m_SilentPlaying, so a source stopped meanwhile stays quiet. With
                    // two queued Plays, the second finds a channel and does not restart the music.
                    if (alive && alive->Target && m_SilentPlaying && m_Loop && !HaveChannel())
                        Play();
                });
        return;
    }
    if (!HaveChannel())
    {
        m_Channel = AudioDevice::Instance().AcquireChannel();
        m_ChannelGeneration = AudioDevice::Instance().Generation();
        if (m_Channel < 0)
            return;
        auto& sources = LiveSources();
        if (std::find(sources.begin(), sources.end(), this) == sources.end())
            sources.push_back(this);
    }
    ApplyVolume();
    mixer::Play(m_Channel, chunk, m_Loop);
}

void AudioSource::Stop()
{
    m_SilentPlaying = false;
    if (HaveChannel())
        mixer::Halt(m_Channel);
}

bool AudioSource::IsPlaying() const
{
    if (HaveChannel())
        return mixer::IsPlaying(m_Channel);
    if (!m_SilentPlaying || !m_Clip)
        return false;
    if (m_Loop)
        return true;
    // A length of 0 (unknown) counts as finished at once.
    const auto elapsed = std::chrono::duration<float>(std::chrono::steady_clock::now() - m_SilentStarted);
    return elapsed.count() < m_Clip->Length();
}
} // namespace platform
