// Sound through SDL's audio and SDL_mixer.
#include "platform/audio/AudioMixer.h"
#include "platform/backends/sdl/SdlSubsystemLock.h"
#include "platform/device/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <cmath>
#include <dlfcn.h>
#include <mutex>

namespace platform::mixer
{
struct Sound
{
    Mix_Chunk* Chunk = nullptr;
};

namespace
{
extern "C" void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// libasound reports every step of a failed open (no card, no such PCM) on stderr, a dozen lines
// before SDL returns its one error. SDL loads the library itself when it tries ALSA; loading it
// first gives the same copy, whose error handler is then ours. Without libasound there is nothing
// to quiet.
void QuietAlsa()
{
#if defined(__EMSCRIPTEN__)
    return; // the page's sound is the browser's: no ALSA
#endif
    static const bool done = []
    {
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!alsa)
            return false;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        // Kept loaded for the whole run: the handler must stay in place for SDL's later opens.
        if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(&IgnoreAlsaError);
        return true;
    }();
    (void)done;
}
} // namespace

void PrepareOutput(bool dummy)
{
    // Hints are set on the frame thread, not on the opener: SDL's hints are not locked.
    if (dummy)
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
}

bool OpenOutput(bool dummy, bool offFrameThread)
{
    QuietAlsa();
    bool open = false;
    bool started = false;
    {
        // SDL's subsystem bookkeeping is not thread-safe; the window host starts video meanwhile.
        const std::lock_guard lock(SdlSubsystemLock());
        started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }
    if (!started)
        Log().warn("audio: sound is off, no audio device ({}); running silent", SDL_GetError());
    else if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0)
    {
        Log().warn("audio: sound is off, the audio device did not open ({}); running silent", Mix_GetError());
        const std::lock_guard lock(SdlSubsystemLock());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    else
    {
        const char* driver = SDL_GetCurrentAudioDriver();
        if (dummy && driver && (SDL_strcmp(driver, "dummy") == 0 || SDL_strcmp(driver, "disk") == 0))
            Log().info("audio: sound is off (no window; SDL's {} output)", driver);
        Mix_AllocateChannels(0);
        open = true;
    }
    // SDL keeps per-thread state (its error text) for a thread it did not start; that thread ends
    // after this, so the state goes with it.
    if (offFrameThread)
        SDL_TLSCleanup();
    return open;
}

void CloseOutput()
{
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    const std::lock_guard lock(SdlSubsystemLock());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SetChannelCount(int count)
{
    Mix_AllocateChannels(count);
    // Reserved channels are never picked by a "first free channel" play, so ours stay ours.
    Mix_ReserveChannels(count);
}

bool WavSeconds(std::span<const std::uint8_t> file, float& seconds, std::string& error)
{
    SDL_RWops* rw = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length))
    {
        error = SDL_GetError();
        return false;
    }
    SDL_FreeWAV(buffer);
    const int frameBytes = (SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
    seconds = (frameBytes > 0 && spec.freq > 0) ? float(length) / float(frameBytes) / float(spec.freq) : 0.0f;
    return true;
}

Sound* Decode(std::span<const std::uint8_t> file, std::string& error)
{
    SDL_RWops* rw = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk)
    {
        error = Mix_GetError();
        return nullptr;
    }
    return new Sound{chunk};
}

float Seconds(const Sound* sound)
{
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (!sound || !Mix_QuerySpec(&frequency, &format, &channels) || frequency <= 0 || channels <= 0)
        return 0.0f;
    return float(sound->Chunk->alen) / float((SDL_AUDIO_BITSIZE(format) / 8) * channels) / float(frequency);
}

void Free(Sound* sound, bool deviceStillOpen)
{
    if (!sound)
        return;
    if (deviceStillOpen)
    {
        // The mixer stops any channel still playing the chunk before freeing it.
        Mix_FreeChunk(sound->Chunk);
    }
    else
    {
        // The device this chunk was made for is gone, and the mixer's channel table with it: free
        // the samples without asking the mixer.
        if (sound->Chunk->allocated)
            SDL_free(sound->Chunk->abuf);
        SDL_free(sound->Chunk);
    }
    delete sound;
}

void Play(int channel, Sound* sound, bool loop)
{
    Mix_PlayChannel(channel, sound->Chunk, loop ? -1 : 0);
}

void SetVolume(int channel, float volume)
{
    Mix_Volume(channel, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
}

void Halt(int channel)
{
    Mix_HaltChannel(channel);
}

bool IsPlaying(int channel)
{
    return Mix_Playing(channel) != 0;
}
} // namespace platform::mixer
