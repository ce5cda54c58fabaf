#pragma once
// The one audio output of the process (SDL audio + SDL_mixer). It opens on first use; when no
// device can be opened (no sound server, no driver, no sound card) it logs one line and stays
// closed, and every clip and source keeps working silently. The sound library's own complaints on
// the way (libasound prints its configuration errors to stderr) are kept out of the output: the
// one line says what matters. Frame thread only.

#include <cstdint>
#include <vector>

namespace platform
{
class AudioDevice
{
public:
    static AudioDevice& Instance();

    // Opens the device if that has not been tried yet. True when sound is audible.
    bool EnsureOpen();
    bool IsOpen() const { return m_Open; }
    // Counts device openings, so clips converted for an earlier device know to convert again.
    std::uint32_t Generation() const { return m_Generation; }

    // Plays into SDL's dummy output instead of a real device, for a run nobody listens to (no
    // window), and says once that sound is off. SDL_AUDIODRIVER in the environment still wins.
    void UseDummyOutput() { m_Dummy = true; }

    // Closes the device; the next EnsureOpen tries again (tests switch drivers with this).
    void Close();

    // A mixer channel owned by one source for its whole life, so "is it still playing" never
    // reads another source's sound. -1 while the device is closed.
    int AcquireChannel();
    void ReleaseChannel(int channel);

private:
    AudioDevice() = default;
    ~AudioDevice();

    bool m_Dummy = false;
    bool m_Tried = false;
    bool m_Open = false;
    std::uint32_t m_Generation = 0;
    int m_Allocated = 0;
    std::vector<int> m_FreeChannels;
};
} // namespace platform
