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
//
// Resampling in the background: while it is on, a miss for an image that already has a copy at other
// steps made in an earlier frame (a pinch moving from one step to the next) returns the nearest of those at
// once and queues the exact copy for a worker thread. The worker's copies are installed on the frame thread
// (at the start of the next frame, or sooner through the main-thread queue), under new serials, so the frame
// that follows draws them; the exact copy is bit-for-bit what the synchronous path makes. An image
// with no copy at all is still made on the spot: a frame never has a hole.

#include "platform/render/PixelConvert.h"
#include "platform/render/Rect.h"
#include "platform/render/Surface.h"
#include "platform/scene/WorkerPool.h"

#include <array>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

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
    // must have pixels. With `standIn` and the background worker on, a missing copy may be answered
    // with the same image at the nearest other steps (see above). Frame thread.
    Image Get(const Texture& texture, RectInt region, int stepX, int stepY, const pixels::Tint& tint,
              bool standIn = false);

    // Starts (true) or stops the background worker; stopping waits for it and drops queued work.
    // Frame thread.
    void SetBackgroundResample(bool on);
    bool BackgroundResample() const;
    // Frame thread: installs the copies the worker has finished; returns how many.
    size_t InstallReady();
    // Frame thread: waits until the worker has made everything queued, then installs it.
    void FinishBackgroundWork();
    // Copies queued or being made.
    size_t PendingCount() const;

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
        uint64_t StandIns = 0; // misses answered with the nearest other step
        uint64_t MadeInBackground = 0;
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
        uint64_t MadeFrame; // stand-ins come from earlier frames only, so a first frame is exact
    };

    // A copy being made on the worker. `Base` is the unscaled, untinted region; `Scaled` the untinted
    // copy at the steps when one exists.
    struct Job
    {
        Key Wanted;
        Surface Base;
        Surface Scaled;
        pixels::Tint Tint;
        uint64_t Requested = 0; // frame of the last miss that wanted it
    };
    struct Made
    {
        Key Wanted;
        Surface Pixels;
        Surface Scaled; // the untinted copy at the steps, when the worker made it
    };

    ScaledSpriteCache() = default;
    Image GetLocked(const Texture& texture, const Key& key, const pixels::Tint& tint, bool standIn = false);
    // The cached copy of the same image at the nearest other steps, or null.
    const Entry* NearestLocked(const Key& key) const;
    bool QueueLocked(const Texture& texture, const Key& key, const pixels::Tint& tint);
    Image InsertLocked(const Key& key, const Surface& pixels);
    void EraseLocked(std::unordered_map<Key, Entry, KeyHash>::iterator it);
    void EvictLocked(bool keepCurrentFrame);
    void WorkerLoop();
    static Key Family(const Key& key);

    mutable std::mutex m_Lock;
    std::unordered_map<Key, Entry, KeyHash> m_Entries;
    std::list<Key> m_Lru; // front: most recently used
    size_t m_Bytes = 0;
    size_t m_Budget = size_t(256) << 20;
    uint64_t m_Frame = 1;
    uint64_t m_NextSerial = 1;
    Stats m_Stats;

    // Steps present per image (the key with steps 0), for finding a stand-in.
    std::unordered_map<Key, std::vector<std::pair<int, int>>, KeyHash> m_Steps;
    BackgroundJob m_Worker; // runs WorkerLoop while background resampling is on
    bool m_Background = false;
    bool m_Stop = false;
    std::condition_variable m_Wake;
    std::condition_variable m_Idle;
    std::unordered_map<Key, Job, KeyHash> m_Jobs; // queued, not started
    std::unordered_set<Key, KeyHash> m_Wanted;    // queued, being made or made, not installed
    std::vector<Made> m_Ready;
    int m_InFlight = 0;
};
} // namespace platform
