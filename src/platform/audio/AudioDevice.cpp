#include "platform/audio/AudioDevice.h"

#include "platform/device/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

namespace platform
{
namespace
{
extern "C" void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// libasound reports every step of a failed open (no card, no such PCM) on stderr, a dozen lines
// before SDL returns its one error. SDL loads the library itself when it tries ALSA; loading it
// first gives the same copy, whose error handler is then ours. Without libasound there is nothing
// to quiet.
void QuietAlsa()
{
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

AudioDevice& AudioDevice::Instance()
{
    static AudioDevice device;
    return device;
}

// The device stays open through static destruction: clips held by other statics may still free
// their chunks through the mixer, and the process exit releases the device anyway.
AudioDevice::~AudioDevice() = default;

bool AudioDevice::EnsureOpen()
{
    if (m_Tried)
        return m_Open;
    m_Tried = true;
    if (m_Dummy)
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    QuietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        Log().warn("audio: sound is off, no audio device ({}); running silent", SDL_GetError());
        return false;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0)
    {
        Log().warn("audio: sound is off, the audio device did not open ({}); running silent", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    if (m_Dummy && driver && (SDL_strcmp(driver, "dummy") == 0 || SDL_strcmp(driver, "disk") == 0))
        Log().info("audio: sound is off (no window; SDL's {} output)", driver);
    m_Open = true;
    ++m_Generation;
    m_Allocated = 0;
    m_FreeChannels.clear();
    Mix_AllocateChannels(0);
    return true;
}

void AudioDevice::Close()
{
    if (m_Open)
    {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    m_Open = false;
    m_Tried = false;
    m_Allocated = 0;
    m_FreeChannels.clear();
}

int AudioDevice::AcquireChannel()
{
    if (!EnsureOpen())
        return -1;
    if (!m_FreeChannels.empty())
    {
        const int channel = m_FreeChannels.back();
        m_FreeChannels.pop_back();
        return channel;
    }
    const int channel = m_Allocated++;
    Mix_AllocateChannels(m_Allocated);
    // Reserved channels are never picked by a "first free channel" play, so ours stay ours.
    Mix_ReserveChannels(m_Allocated);
    return channel;
}

void AudioDevice::ReleaseChannel(int channel)
{
    if (!m_Open || channel < 0 || channel >= m_Allocated)
        return;
    Mix_HaltChannel(channel);
    m_FreeChannels.push_back(channel);
}
} // namespace platform
