#pragma once
// The one audio output of the process (through the sound backend, AudioMixer.h). When no device can be opened
// (no sound server, no driver, no sound card) it logs one line and stays closed, and every clip and source
// keeps working silently. The sound library's own complaints on the way (libasound prints its configuration
// errors to stderr) are kept out of the output: the one line says what matters.
//
// Opening a device can take a tenth of a second (more where there is none to find), so the app
// starts it on a worker at start-up (OpenInBackground) and the frame thread never waits for it.
// Until it is open, sounds are not heard: a short sound asked for meanwhile is dropped, a looping
// one (music) starts when the device opens (WhenOpen).
//
// Threads: IsOpen, IsOpening and Generation may be read from any thread. Everything else is for the
// frame thread (the thread that made the first call), and EnsureOpen blocks, so only tests, tools
// and start-up code call it.

#include "platform/scene/WorkerPool.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

namespace platform
{
class AudioDevice
{
public:
    static AudioDevice& Instance();

    // Starts opening the device on a worker if that has not been tried yet; returns at once. Needs
    // an Engine: the frame thread hears of the result through the MainThreadQueue.
    void OpenInBackground();
    // Opens the device if that has not been tried yet, or waits for the worker opening it. True
    // when sound is audible. Blocks: not for the frame thread of a running app.
    bool EnsureOpen();
    // True once the device is open (any thread).
    bool IsOpen() const { return m_State.load(std::memory_order_acquire) == State::Open; }
    // The worker is opening it right now (any thread).
    bool IsOpening() const { return m_State.load(std::memory_order_acquire) == State::Opening; }
    // Frame thread: whether sound can play now, without waiting. A device never tried starts
    // opening in the background, so a first sound before start-up asked for it is dropped, not
    // waited for.
    bool UsableNow();
    // Counts device openings, so clips converted for an earlier device know to convert again.
    std::uint32_t Generation() const { return m_Generation.load(std::memory_order_acquire); }

    // Runs `work` on the frame thread once a device opening that is under way has opened (at once
    // when it is open); dropped when it fails or nothing is opening. A looping sound waits here.
    void WhenOpen(std::function<void()> work);

    // Plays into SDL's dummy output instead of a real device, for a run nobody listens to (no
    // window), and says once that sound is off. SDL_AUDIODRIVER in the environment still wins.
    void UseDummyOutput() { m_Dummy = true; }

    // Closes the device; the next EnsureOpen tries again (tests switch drivers with this).
    void Close();

    // A mixer channel owned by one source for its whole life, so "is it still playing" never
    // reads another source's sound. -1 while the device is not open (nothing waits for it).
    int AcquireChannel();
    void ReleaseChannel(int channel);

    // Tests: the worker calls this before it opens the device, so a test can hold it there.
    void SetBeforeOpenForTesting(std::function<void()> hook) { m_BeforeOpen = std::move(hook); }

private:
    enum class State
    {
        NotTried,
        Opening,
        Open,
        Failed
    };

    AudioDevice() = default;
    ~AudioDevice();
    void PrepareDriver();
    // The slow part, on whichever thread opens: true when the device opened.
    bool OpenNow(bool offFrameThread);
    void JoinOpener();
    void Opened();

    bool m_Dummy = false;
    std::atomic<State> m_State{State::NotTried};
    std::atomic<std::uint32_t> m_Generation{0};
    BackgroundJob m_Opener;
    std::function<void()> m_BeforeOpen;
    std::vector<std::function<void()>> m_WhenOpen;
    int m_Allocated = 0;
    std::vector<int> m_FreeChannels;
};
} // namespace platform
