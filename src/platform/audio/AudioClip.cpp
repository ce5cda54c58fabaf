#include "platform/audio/AudioClip.h"

#include "platform/audio/AudioDevice.h"
#include "platform/device/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>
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

// The WAV's length from its header; SDL parses it without an open device. False for a broken file.
bool WavLength(std::span<const std::uint8_t> file, float& seconds)
{
    SDL_RWops* rw = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
    if (!rw)
        return false;
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length))
        return false;
    SDL_FreeWAV(buffer);
    const int frameBytes = (SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
    seconds = (frameBytes > 0 && spec.freq > 0) ? float(length) / float(frameBytes) / float(spec.freq) : 0.0f;
    return true;
}
} // namespace

std::shared_ptr<AudioClip> AudioClip::FromFile(std::vector<std::uint8_t> file, std::string name)
{
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->m_Name = std::move(name);
    const bool isWav = StartsWith(file, "RIFF") && StartsWith(file, "WAVE", 8);
    const bool isOgg = StartsWith(file, "OggS");
    if (file.size() > size_t(INT32_MAX) || (!isWav && !isOgg))
    {
        Log().error("audio clip '{}': not a WAV or OGG file ({} bytes)", clip->m_Name, file.size());
        return nullptr;
    }
    if (isWav && !WavLength(file, clip->m_Length))
    {
        Log().error("audio clip '{}': broken WAV file ({})", clip->m_Name, SDL_GetError());
        return nullptr;
    }
    clip->m_File = std::move(file);
    // With a device open, convert now: a file the mixer cannot read fails here, not at first play.
    if (AudioDevice::Instance().IsOpen() && !clip->Chunk())
        return nullptr;
    return clip;
}

AudioClip::~AudioClip()
{
    FreeChunk();
}

void AudioClip::FreeChunk()
{
    if (!m_Chunk)
        return;
    if (AudioDevice::Instance().IsOpen() && m_ChunkGeneration == AudioDevice::Instance().Generation())
    {
        // The mixer stops any channel still playing the chunk before freeing it.
        Mix_FreeChunk(m_Chunk);
    }
    else
    {
        // The device this chunk was made for is gone, and the mixer's channel table with it: free
        // the samples without asking the mixer.
        if (m_Chunk->allocated)
            SDL_free(m_Chunk->abuf);
        SDL_free(m_Chunk);
    }
    m_Chunk = nullptr;
}

Mix_Chunk* AudioClip::Chunk()
{
    AudioDevice& device = AudioDevice::Instance();
    if (!device.UsableNow())
        return nullptr; // not yet (or never) open: the sound is not heard, and nothing waits
    if (m_Chunk && m_ChunkGeneration == device.Generation())
        return m_Chunk;
    FreeChunk();
    SDL_RWops* rw = SDL_RWFromConstMem(m_File.data(), static_cast<int>(m_File.size()));
    m_Chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!m_Chunk)
    {
        Log().error("audio clip '{}': the mixer could not read it ({})", m_Name, Mix_GetError());
        return nullptr;
    }
    m_ChunkGeneration = device.Generation();
    if (m_Length == 0.0f)
    {
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        if (Mix_QuerySpec(&frequency, &format, &channels) && frequency > 0 && channels > 0)
            m_Length =
                float(m_Chunk->alen) / float((SDL_AUDIO_BITSIZE(format) / 8) * channels) / float(frequency);
    }
    return m_Chunk;
}
} // namespace platform
