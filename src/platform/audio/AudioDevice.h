#pragma once
// The one audio output of the process (SDL audio + SDL_mixer). It opens on first use; when no
// device can be opened (no sound server, no driver) it logs one line and stays closed, and every
// clip and source keeps working silently. Frame thread only.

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

    // Closes the device; the next EnsureOpen tries again (tests switch drivers with this).
    void Close();

    // A mixer channel owned by one source for its whole life, so "is it still playing" never
    // reads another source's sound. -1 while the device is closed.
    int AcquireChannel();
    void ReleaseChannel(int channel);

private:
    AudioDevice() = default;
    ~AudioDevice();

    bool m_Tried = false;
    bool m_Open = false;
    std::uint32_t m_Generation = 0;
    int m_Allocated = 0;
    std::vector<int> m_FreeChannels;
};
} // namespace platform
