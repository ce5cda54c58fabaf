#include "platform/audio/AudioDevice.h"

#include "platform/audio/AudioMixer.h"
#include "platform/scene/MainThreadQueue.h"

namespace platform
{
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
    mixer::PrepareOutput(m_Dummy);
}

bool AudioDevice::OpenNow(bool offFrameThread)
{
    if (m_BeforeOpen)
        m_BeforeOpen();
    if (!mixer::OpenOutput(m_Dummy, offFrameThread))
        return false;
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
    m_Opener.Start(
        [this]
        {
            const bool open = OpenNow(HasWorkerThreads());
            m_State.store(open ? State::Open : State::Failed, std::memory_order_release);
            // Wakes a waiting host too; the frame that drains it starts what waited for sound.
            MainThreadQueue::Instance().Post([this] { Opened(); });
        });
}

void AudioDevice::JoinOpener()
{
    m_Opener.Wait();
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
    const bool open = OpenNow(false);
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
        mixer::CloseOutput();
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
    mixer::SetChannelCount(m_Allocated);
    return channel;
}

void AudioDevice::ReleaseChannel(int channel)
{
    if (!IsOpen() || channel < 0 || channel >= m_Allocated)
        return;
    mixer::Halt(channel);
    m_FreeChannels.push_back(channel);
}
} // namespace platform
