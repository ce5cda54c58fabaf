#include "platform/scene/FrameChanges.h"

#include <algorithm>
#include <cstring>

namespace platform
{
std::vector<FrameChanges::Watched*>& FrameChanges::WatchedList()
{
    static std::vector<Watched*> list;
    return list;
}

uint64_t FrameChanges::HashBytes(uint64_t seed, const void* data, size_t size) noexcept
{
    // FNV-1a: the inputs are a few dozen bytes per watched object, polled once per frame.
    uint64_t hash = seed ^ 0xcbf29ce484222325ull;
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    return hash;
}

uint64_t FrameChanges::Stamp()
{
    uint64_t stamp = Count();
    // A sum of per-object hashes mixed with their position: the order of the list is stable
    // between changes (it only changes when something starts or stops being watched, which marks).
    uint64_t index = 0;
    for (const Watched* watched : WatchedList())
        stamp += HashValue(++index, watched->Hash());
    return stamp;
}

void FrameChanges::Watched::StartWatching()
{
    if (m_Watching)
        return;
    WatchedList().push_back(this);
    m_Watching = true;
    Mark();
}

void FrameChanges::Watched::StopWatching()
{
    if (!m_Watching)
        return;
    std::erase(WatchedList(), this);
    m_Watching = false;
    Mark();
}
} // namespace platform
