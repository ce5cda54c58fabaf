#pragma once
// What tells the frame loop and the renderer that the picture may have changed, without looking
// at the scene. Every change that can alter a frame calls Mark(): transforms, the hierarchy,
// active flags, enabled components, sprites, colours, graphics, cameras, the screen. State kept
// in public fields, which no setter sees being written, is watched instead: its owner registers a
// Watched whose Hash() changes with it, and Stamp() folds those in.
//
// Invariant: two equal stamps mean the frame drawn at the first would be drawn again at the
// second. The renderer trusts that to skip building a frame, the engine to let a host wait. A
// renderer in its checking mode builds the frame anyway and reports a change nobody marked.
//
// Mark: any thread. Watched and Stamp: the frame thread.

#include <atomic>
#include <cstdint>
#include <vector>

namespace platform
{
class FrameChanges
{
public:
    static void Mark() noexcept { s_Count.fetch_add(1, std::memory_order_relaxed); }
    static uint64_t Count() noexcept { return s_Count.load(std::memory_order_relaxed); }

    // The marks and every watched state together.
    static uint64_t Stamp();

    class Watched
    {
    public:
        Watched() = default;
        Watched(const Watched&) {}
        Watched& operator=(const Watched&) = delete;
        virtual ~Watched() { StopWatching(); }

        // While watched, the owner's Hash() is part of every stamp (typically OnEnable to OnDisable).
        void StartWatching();
        void StopWatching();
        // Changes whenever a watched field does.
        virtual uint64_t Hash() const = 0;

    private:
        bool m_Watching = false;
    };

    // Folds raw bytes into a hash (the fields of a Watched).
    static uint64_t HashBytes(uint64_t seed, const void* data, size_t size) noexcept;
    template <class T> static uint64_t HashValue(uint64_t seed, const T& value) noexcept
    {
        return HashBytes(seed, &value, sizeof(T));
    }

private:
    static std::vector<Watched*>& WatchedList();
    static inline std::atomic<uint64_t> s_Count{1};
};
} // namespace platform
