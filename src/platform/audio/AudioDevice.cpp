#include "platform/audio/AudioDevice.h"

#include "platform/device/Log.h"
#include "platform/device/SdlSubsystemLock.h"
#include "platform/device/Threads.h"
#include "platform/scene/MainThreadQueue.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>
#include <mutex>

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

AudioDevice& AudioDevice::Instance()
{
    static AudioDevice device;
    return device;
}

// The device stays open through static destruction: clips held by other statics may still free
// their chunks through the mixer, and the process exit releases the device anyway. An opening
// still under way is waited for, so the worker never outlives the object it writes to.
AudioDevice::~AudioDevice()
{
    JoinOpener();
}

void AudioDevice::PrepareDriver()
{
    // Hints are set here, on the frame thread, not on the worker: SDL's hints are not locked.
    if (m_Dummy)
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
}

bool AudioDevice::OpenNow()
{
    if (m_BeforeOpen)
        m_BeforeOpen();
    QuietAlsa();
    bool started = false;
    {
        // SDL's subsystem bookkeeping is not thread-safe; the window host starts video meanwhile.
        const std::lock_guard lock(SdlSubsystemLock());
        started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }
    if (!started)
    {
        Log().warn("audio: sound is off, no audio device ({}); running silent", SDL_GetError());
        return false;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0)
    {
        Log().warn("audio: sound is off, the audio device did not open ({}); running silent", Mix_GetError());
        const std::lock_guard lock(SdlSubsystemLock());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    if (m_Dummy && driver && (SDL_strcmp(driver, "dummy") == 0 || SDL_strcmp(driver, "disk") == 0))
        Log().info("audio: sound is off (no window; SDL's {} output)", driver);
    Mix_AllocateChannels(0);
    m_Generation.fetch_add(1, std::memory_order_release);
    return true;
}

void AudioDevice::OpenInBackground()
{
    if (m_State.load() != State::NotTried)
        return;
    PrepareDriver();
    m_Allocated = 0;
    m_FreeChannels.clear();
    m_State.store(State::Opening, std::memory_order_release);
    if (!CanStartThreads())
    {
        // Here it costs the frame the opening takes.
        m_State.store(OpenNow() ? State::Open : State::Failed, std::memory_order_release);
        MainThreadQueue::Instance().Post([this] { Opened(); });
        return;
    }
    m_Opener = std::thread(
        [this]
        {
            const bool open = OpenNow();
            m_State.store(open ? State::Open : State::Failed, std::memory_order_release);
            // Wakes a waiting host too; the frame that drains it starts what waited for sound.
            MainThreadQueue::Instance().Post([this] { Opened(); });
            // SDL keeps per-thread state (its error text) for a thread it did not start; this one
            // ends here, so that state goes with it.
            SDL_TLSCleanup();
        });
}

void AudioDevice::JoinOpener()
{
    if (m_Opener.joinable())
        m_Opener.join();
}

void AudioDevice::Opened()
{
    JoinOpener();
    auto waiting = std::move(m_WhenOpen);
    m_WhenOpen.clear();
    if (!IsOpen())
        return;
    for (auto& work : waiting)
        work();
}

bool AudioDevice::EnsureOpen()
{
    switch (m_State.load(std::memory_order_acquire))
    {
    case State::Open:
        return true;
    case State::Failed:
        return false;
    case State::Opening:
        JoinOpener();
        return IsOpen();
    case State::NotTried:
        break;
    }
    PrepareDriver();
    m_Allocated = 0;
    m_FreeChannels.clear();
    const bool open = OpenNow();
    m_State.store(open ? State::Open : State::Failed, std::memory_order_release);
    return open;
}

bool AudioDevice::UsableNow()
{
    if (m_State.load(std::memory_order_acquire) == State::NotTried)
        OpenInBackground();
    return IsOpen();
}

void AudioDevice::WhenOpen(std::function<void()> work)
{
    if (IsOpen())
        work();
    else if (IsOpening())
        m_WhenOpen.push_back(std::move(work));
}

void AudioDevice::Close()
{
    JoinOpener();
    m_WhenOpen.clear();
    if (IsOpen())
    {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        const std::lock_guard lock(SdlSubsystemLock());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    m_State.store(State::NotTried, std::memory_order_release);
    m_Allocated = 0;
    m_FreeChannels.clear();
}

int AudioDevice::AcquireChannel()
{
    if (!UsableNow())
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
    if (!IsOpen() || channel < 0 || channel >= m_Allocated)
        return;
    Mix_HaltChannel(channel);
    m_FreeChannels.push_back(channel);
}
} // namespace platform
