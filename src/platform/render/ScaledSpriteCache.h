#pragma once
// High-quality pre-scaled (and tinted) copies of sprite images. Bilinear filtering aliases badly when
// it shrinks art much and cairo's GOOD filter is far too slow to use per frame, so the renderer draws
// each sprite from a copy a little above the scale it needs (Renderer::Settings::CopyStepsFiner),
// leaving bilinear the rest of the scale (never below 0.65 with the default) and
// the rotation.
//
// Steps are quarter octaves: step k holds the image at scale 2^(-k/4) per axis, made once with GOOD.
// Step 0 is the image itself. Tinted variants are made from the scaled copy, so a frame never tints.
// Copies are evicted least recently used first once the memory budget is exceeded; entries used in
// the current frame stay. Thread-safe (textures may be destroyed on any thread).
//
// Copies are made on the render tile workers, side by side. A caller that may draw something close
// for a frame asks with Miss::Defer: a missing copy is queued and answered at once with the nearest
// copy of the same image already made (or the image itself at full size), marked not exact. With the
// background on, queued copies are posted to the pool once the frame is drawn and installed on the frame
// thread when they are done (at the start of the next frame, or sooner through the main-thread queue), under
// new serials, so the frame that follows draws them. Otherwise they wait for FinishBackgroundWork, which
// makes everything queued in parallel; a pass built again after it draws only exact copies, each one
// bit-for-bit what Miss::Make makes on the spot.

#include "platform/render/PixelConvert.h"
#include "platform/render/Rect.h"
#include "platform/render/Surface.h"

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
        // False for a stand-in: the copy asked for is queued, and this is the nearest one made.
        bool Exact = true;
        // A stand-in with no copy of the image behind it (the image at full size).
        bool Cold = false;
    };

    enum class Miss
    {
        Make,  // a missing copy is made on the spot
        Defer, // a missing copy is queued and a stand-in answers (see above)
    };

    // The region (pixels, top-left origin of the texture's surface) at the steps, tinted. The texture
    // must have pixels. Frame thread.
    Image Get(const Texture& texture, RectInt region, int stepX, int stepY, const pixels::Tint& tint,
              Miss miss = Miss::Make);

    // Starts (true) or stops posting queued copies to the tile workers (TileWorkers::Shared) as they
    // are asked for; stopping waits for the ones being made and drops the rest. Frame thread.
    void SetBackgroundResample(bool on);
    bool BackgroundResample() const;
    // Frame thread: hands the queued copies to the tile workers (with the background on), on a
    // quarter of their threads at most. The renderer calls it once the frame is drawn, so that they
    // take the cores the frame has finished with rather than the frame's.
    void StartQueued();
    // Frame thread: installs the copies the workers have finished; returns how many.
    size_t InstallReady();
    // Frame thread: makes every queued copy now, on the tile workers and this thread, waits for the
    // ones already being made, and installs them all.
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
        uint64_t StandIns = 0; // misses answered with the nearest copy made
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
    Image GetLocked(const Texture& texture, const Key& key, const pixels::Tint& tint, Miss miss = Miss::Make);
    // The cached copy of the same image at the nearest other steps, or null.
    const Entry* NearestLocked(const Key& key) const;
    void QueueLocked(const Texture& texture, const Key& key, const pixels::Tint& tint);
    // Makes the most recently wanted queued copy (any thread); false when nothing is queued.
    bool MakeOne(bool posted);
    bool MakeOneLocked(std::unique_lock<std::mutex>& lock, bool posted);
    // A posted task: makes queued copies until none is left.
    void RunLane();
    Image InsertLocked(const Key& key, const Surface& pixels);
    void EraseLocked(std::unordered_map<Key, Entry, KeyHash>::iterator it);
    void EvictLocked(bool keepCurrentFrame);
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
    bool m_Background = false;
    std::condition_variable m_Idle;
    std::unordered_map<Key, Job, KeyHash> m_Jobs; // queued, not started
    std::unordered_set<Key, KeyHash> m_Wanted;    // queued, being made or made, not installed
    std::vector<Made> m_Ready;
    int m_InFlight = 0;
    size_t m_Lanes = 0; // posted tasks making queued copies one after another
};
} // namespace platform
