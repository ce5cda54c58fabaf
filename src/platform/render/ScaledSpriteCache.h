#pragma once
// High-quality pre-scaled (and tinted) copies of sprite images. Bilinear filtering aliases badly when
// it shrinks art and cairo's GOOD filter is far too slow to use per frame, so the renderer draws
// each sprite from the copy whose scale is the nearest at or above the one it needs, leaving bilinear
// only the last bit of scale (at most 2^(1/4): never below 0.84) and the rotation.
//
// Steps are quarter octaves: step k holds the image at scale 2^(-k/4) per axis, made once with GOOD.
// Step 0 is the image itself. Tinted variants are made from the scaled copy, so a frame never tints.
// Copies are evicted least recently used first once the memory budget is exceeded; entries used in
// the current frame stay. Thread-safe (textures may be destroyed on any thread).

#include "platform/render/PixelConvert.h"
#include "platform/render/Rect.h"
#include "platform/render/Surface.h"

#include <array>
#include <cstdint>
#include <list>
#include <mutex>
#include <unordered_map>

namespace platform
{
class Texture;

class ScaledSpriteCache
{
public:
    static ScaledSpriteCache& Instance();

    static constexpr int MaxStep = 48;
    // The scale of step k (2^(-k/4)).
    static double StepScale(int step);
    // The largest step whose scale is still >= scale (0 for scales of 1 and more).
    static int StepFor(double scale);

    struct Image
    {
        Surface Pixels;
        // Identifies the content for the unchanged-frame check: 0 with the texture's own pixels
        // (the texture's id and version identify them), else a number never reused.
        uint64_t Serial = 0;
    };

    // The region (pixels, top-left origin of the texture's surface) at the steps, tinted. The texture
    // must have pixels. Frame thread.
    Image Get(const Texture& texture, RectInt region, int stepX, int stepY, const pixels::Tint& tint);

    void SetBudget(size_t bytes);
    size_t Budget() const;
    size_t Bytes() const;
    size_t Count() const;
    // Drops every copy of a texture (called when it is destroyed).
    void Forget(uint64_t textureId);
    void Clear();
    // Advances the frame clock and evicts down to the budget.
    void EndFrame();

    struct Stats
    {
        uint64_t Hits = 0;
        uint64_t Misses = 0;
        uint64_t Evictions = 0;
    };
    Stats GetStats() const;

private:
    struct Key
    {
        uint64_t TextureId;
        uint64_t TextureVersion;
        int X, Y, Width, Height;
        int StepX, StepY;
        std::array<int32_t, 7> Tint; // multiply r g b a (x 1024) and add r g b (x 1024)
        bool operator==(const Key&) const = default;
    };
    struct KeyHash
    {
        size_t operator()(const Key& key) const;
    };
    struct Entry
    {
        Image Value;
        size_t Bytes;
        uint64_t LastFrame;
        std::list<Key>::iterator Lru;
    };

    ScaledSpriteCache() = default;
    Image GetLocked(const Texture& texture, const Key& key, const pixels::Tint& tint);
    void EvictLocked(bool keepCurrentFrame);

    mutable std::mutex m_Lock;
    std::unordered_map<Key, Entry, KeyHash> m_Entries;
    std::list<Key> m_Lru; // front: most recently used
    size_t m_Bytes = 0;
    size_t m_Budget = size_t(256) << 20;
    uint64_t m_Frame = 1;
    uint64_t m_NextSerial = 1;
    Stats m_Stats;
};
} // namespace platform
