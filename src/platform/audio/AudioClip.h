#pragma once
// A sound loaded from a WAV or OGG file. The file bytes are kept and converted for the open device
// on first play, so a clip made while the device is closed (or before it reopens) still plays
// later. Shared (std::shared_ptr) between sources and the asset cache. Frame thread only.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform::mixer
{
struct Sound;
}

namespace platform
{
class AudioClip
{
public:
    // Null, with one log line naming `name`, when the bytes are not a sound this build can play.
    static std::shared_ptr<AudioClip> FromFile(std::vector<std::uint8_t> file, std::string name);

    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Name() const { return m_Name; }
    // Seconds; 0 when unknown (an OGG read while no device is open).
    float Length() const { return m_Length; }

    // The mixer's converted sound for the open device, or null when silent.
    mixer::Sound* Sound();

private:
    AudioClip() = default;
    void FreeSound();

    std::string m_Name;
    std::vector<std::uint8_t> m_File;
    float m_Length = 0.0f;
    mixer::Sound* m_Sound = nullptr;
    std::uint32_t m_SoundGeneration = 0;
};
} // namespace platform
