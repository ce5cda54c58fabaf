/*
 * Holds a WAV or OGG file in memory and converts it to a mixer sound on demand. FromFile checks
 * the format and keeps the bytes; Sound decodes them and caches the result together with the
 * device generation it was made under, decoding again when that generation has changed.
 */
#include "platform/audio/AudioClip.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"
#include "platform/device/Log.h"

#include <cstring>

namespace platform
{
namespace
{
bool StartsWith(std::span<const std::uint8_t> bytes, const char* magic, size_t offset = 0)
{
    const size_t n = std::strlen(magic);
    return bytes.size() >= offset + n && std::memcmp(bytes.data() + offset, magic, n) == 0;
}

} // namespace

std::shared_ptr<AudioClip> AudioClip::FromFile(std::vector<std::uint8_t> file, std::string name)
{
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->m_Name = std::move(name);
    // RIFF is a container for other formats too, so the form type at byte 8, after the tag and a
    // 4-byte size, must also match.
    const bool isWav = StartsWith(file, "RIFF") && StartsWith(file, "WAVE", 8);
    const bool isOgg = StartsWith(file, "OggS");
    if (file.size() > size_t(INT32_MAX) || (!isWav && !isOgg))
    {
        Log().error("audio clip '{}': not a WAV or OGG file ({} bytes)", clip->m_Name, file.size());
        return nullptr;
    }
    // Only a WAV file gets its length here; for OGG, Sound fills it in after decoding.
    if (std::string error; isWav && !mixer::WavSeconds(file, clip->m_Length, error))
    {
        Log().error("audio clip '{}': broken WAV file ({})", clip->m_Name, error);
        return nullptr;
    }
    // Must be stored before the call to Sound below, which decodes from m_File.
    clip->m_File = std::move(file);
    // With a device open, convert now: a file the mixer cannot read fails here, not at first play.
    if (AudioDevice::Instance().IsOpen() && !clip->Sound())
        return nullptr;
    return clip;
}

AudioClip::~AudioClip()
{
    FreeSound();
}

void AudioClip::FreeSound()
{
    if (!m_Sound)
        return;
    const AudioDevice& device = AudioDevice::Instance();
    mixer::Free(m_Sound, device.IsOpen() && m_SoundGeneration == device.Generation());
    m_Sound = nullptr;
}

mixer::Sound* AudioClip::Sound()
{
    AudioDevice& device = AudioDevice::Instance();
    if (!device.UsableNow())
        return nullptr; // not yet (or never) open: the sound is not heard, and nothing waits
    if (m_Sound && m_SoundGeneration == device.Generation())
        return m_Sound;
    // Frees the stale sound while m_SoundGeneration still holds its old value, which FreeSound
    // compares with the device's.
    FreeSound();
    std::string error;
    m_Sound = mixer::Decode(m_File, error);
    // m_Sound stays null after a failure, so the next call tries again.
    if (!m_Sound)
    {
        Log().error("audio clip '{}': the mixer could not read it ({})", m_Name, error);
        return nullptr;
    }
    m_SoundGeneration = device.Generation();
    if (m_Length == 0.0f)
        m_Length = mixer::Seconds(m_Sound);
    return m_Sound;
}
} // namespace platform
