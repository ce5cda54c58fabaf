#pragma once
// Drawable pixels that a texture can make again (a sprite keeps the PNG it was decoded from) are let
// go while they go undrawn, so the process holds the decoded pixels of what is on screen and was
// recently, not of everything it has loaded: a loaded catalogue is ~20x its PNG size once decoded.
//
// A texture joins with Texture::MakeEvictable. Every Pixels() call stamps it with the frame clock.
// Once the joined textures' pixels exceed the budget, EndFrame lets go of the least recently drawn
// ones that no frame has asked for in the last `Grace` frames, until they are under the budget
// again; what is on screen is never among them. Asking for the pixels later makes them again: the
// same pixels, under the same texture version, so caches and the unchanged-frame check keep them.
//
// Textures join and leave on any thread; eviction and remaking happen on the frame thread, which is
// the only thread that reads the pixels of a joined texture once it is handed over.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <unordered_set>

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

    void SetBudget(size_t bytes);
    size_t Budget() const;
    // Drawable pixels held by joined textures.
    size_t Bytes() const;
    // Joined textures, and the bytes they keep to make their pixels again.
    size_t Count() const;
    size_t KeptBytes() const;
    uint64_t Frame() const { return m_Frame.load(std::memory_order_relaxed); }

    struct Stats
    {
        uint64_t Evictions = 0;
        uint64_t Remakes = 0;
        uint64_t Trims = 0; // freed memory handed back to the system after an eviction burst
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
    // Installs remade pixels (frame thread).
    void Remade(const Texture& texture, Surface&& pixels);
    void EvictLocked(size_t target, uint64_t notAfter);

    mutable std::mutex m_Lock;
    std::unordered_set<const Texture*> m_Textures;
    size_t m_Bytes = 0;
    size_t m_Kept = 0;
    size_t m_Budget = size_t(16) << 20; // about eight 540 x 960 screens of pixels
    std::atomic<uint64_t> m_Frame{1};
    // No joined texture can be evicted before this frame (saves scanning every frame while the
    // budget is exceeded by pixels that are all in use).
    uint64_t m_QuietUntil = 0;
    Stats m_Stats;
};
} // namespace platform
