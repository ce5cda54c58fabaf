#pragma once
// Drawable pixels that a texture can make again (a sprite keeps the PNG it was decoded from) are let
// go while they go undrawn, so the process holds the decoded pixels of what is on screen and was
// recently, not of everything it has loaded: a loaded catalogue is ~20x its PNG size once decoded.
//
// A texture joins with Texture::MakeEvictable, with or without its pixels (a sprite is decoded when
// first drawn). Every Pixels() call stamps it with the frame clock. Once the joined textures' pixels
// exceed the budget, EndFrame lets go of the least recently drawn ones that no frame has asked for
// in the last `Grace` frames, until they are under the budget again; what is on screen is never
// among them. Asking for the pixels later makes them again: the same pixels; made where asked, under
// the same texture version, so caches and the unchanged-frame check keep them.
//
// With a background runner set (the asset service sets its decode workers), pixels are made and
// freed off the frame thread: Pixels() of a texture without them starts making them and returns
// none for now (the drawing skips it), and the frame thread installs them at the start of a later
// frame under a new version (what cached a picture drawn without them draws it again) and marks the
// frame changed. Freeing evicted pixels (an
// munmap each, for big ones) happens on the runner too. Without a runner, and inside a DecodeNow
// scope (an explicit render that must hold everything, a capture), pixels are made where asked.
//
// Textures join and leave on any thread; eviction and installing happen on the frame thread, which
// is the only thread that reads the pixels of a joined texture once it is handed over.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace platform
{
class Surface;
class Texture;

class TextureResidency
{
public:
    static TextureResidency& Instance();

    // Frames a texture stays resident after it was last drawn (or joined), whatever the budget: long
    // enough for art loaded behind a loading screen to be drawn before it could go, short enough to
    // pass before a window that waits for input stops running frames. The budget, not the grace,
    // keeps what was drawn recently (a palette page flipped back to).
    static constexpr uint64_t Grace = 30;

    // Runs `job` off the frame thread; `bytes` is the memory it holds at its peak (for a budget).
    using Runner = std::function<void(uint64_t bytes, std::function<void()> job)>;
    // Any thread. Returns a token for ClearRunner, so a runner going away clears only itself.
    uint64_t SetRunner(Runner runner);
    void ClearRunner(uint64_t token);

    // While one lives on the frame thread, pixels asked for are made at once, where asked.
    class DecodeNow
    {
    public:
        DecodeNow();
        ~DecodeNow();
        DecodeNow(const DecodeNow&) = delete;
        DecodeNow& operator=(const DecodeNow&) = delete;
    };

    void SetBudget(size_t bytes);
    size_t Budget() const;
    // Drawable pixels held by joined textures.
    size_t Bytes() const;
    // Joined textures, and the bytes they keep to make their pixels again.
    size_t Count() const;
    size_t KeptBytes() const;
    // Pixels being made in the background, not yet installed.
    size_t PendingCount() const;
    uint64_t Frame() const { return m_Frame.load(std::memory_order_relaxed); }

    struct Stats
    {
        uint64_t Evictions = 0;
        uint64_t Remakes = 0;
        uint64_t BackgroundRemakes = 0; // of Remakes, those made off the frame thread
        uint64_t Trims = 0;             // freed memory handed back to the system after an eviction burst
    };
    Stats GetStats() const;

    // Frame thread, once per frame: advances the clock and lets go of pixels over the budget.
    void EndFrame();
    // Lets go of every joined texture's pixels that may go now (tests, memory pressure).
    void EvictAll();

private:
    friend class Texture;
    TextureResidency() = default;
    void Join(const Texture& texture, size_t keptBytes);
    void Leave(const Texture& texture, size_t keptBytes);
    // Frame thread: the texture has no pixels; makes them now or starts making them.
    void Request(const Texture& texture);
    // Installs remade pixels (under m_Lock).
    void InstallLocked(const Texture& texture, Surface&& pixels);
    // Frame thread: installs pixels made in the background, unless the texture left or has them.
    void Arrived(const Texture* texture, uint64_t id, Surface&& pixels);
    // Frees what it lets go on the runner, when there is one.
    void EvictLocked(size_t target, uint64_t notAfter);

    mutable std::mutex m_Lock;
    std::unordered_set<const Texture*> m_Textures;
    // Pixels being made in the background, by texture, with the texture's id (an address can be
    // reused by a later texture before the pixels arrive).
    std::unordered_map<const Texture*, uint64_t> m_Pending;
    size_t m_Bytes = 0;
    size_t m_Kept = 0;
    size_t m_Budget = size_t(16) << 20; // about eight 540 x 960 screens of pixels
    std::atomic<uint64_t> m_Frame{1};
    // No joined texture can be evicted before this frame (saves scanning every frame while the
    // budget is exceeded by pixels that are all in use).
    uint64_t m_QuietUntil = 0;
    Stats m_Stats;
    Runner m_Runner;
    uint64_t m_RunnerToken = 0;
    std::atomic<int> m_DecodeNow{0};
};
} // namespace platform
