#include "platform/render/ScaledSpriteCache.h"

#include "platform/device/Assert.h"
#include "platform/render/Texture.h"
#include "platform/render/TileWorkers.h"
#include "platform/scene/MainThreadQueue.h"
#include "platform/scene/WorkerPool.h"

#include <algorithm>
#include <cmath>

namespace platform
{
ScaledSpriteCache& ScaledSpriteCache::Instance()
{
    // Never destroyed: textures that outlive static destruction still call Forget.
    static ScaledSpriteCache* cache = new ScaledSpriteCache();
    return *cache;
}

double ScaledSpriteCache::StepScale(int step)
{
    return std::exp2(-step / 4.0);
}

int ScaledSpriteCache::StepFor(double scale)
{
    if (!(scale < 1.0))
        return 0;
    if (scale <= 0.0)
        return MaxStep;
    return std::clamp(static_cast<int>(std::floor(-4.0 * std::log2(scale) + 1e-6)), 0, MaxStep);
}

size_t ScaledSpriteCache::KeyHash::operator()(const Key& key) const
{
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t v)
    {
        h ^= v;
        h *= 1099511628211ull;
    };
    mix(key.TextureId);
    mix(key.TextureVersion);
    mix((uint64_t(uint32_t(key.X)) << 32) | uint32_t(key.Y));
    mix((uint64_t(uint32_t(key.Width)) << 32) | uint32_t(key.Height));
    mix((uint64_t(uint32_t(key.StepX)) << 32) | uint32_t(key.StepY));
    for (int32_t t : key.Tint)
        mix(uint32_t(t));
    return static_cast<size_t>(h);
}

namespace
{
std::array<int32_t, 7> TintKey(const pixels::Tint& tint)
{
    std::array<int32_t, 7> key{};
    for (int i = 0; i < 4; ++i)
        key[i] = static_cast<int32_t>(std::lround(tint.Multiply[i] * 1024.0f));
    for (int i = 0; i < 3; ++i)
        key[4 + i] = static_cast<int32_t>(std::lround(tint.Add[i] * 1024.0f));
    return key;
}
} // namespace

ScaledSpriteCache::Image ScaledSpriteCache::Get(const Texture& texture, RectInt region, int stepX, int stepY,
                                                const pixels::Tint& tint, Miss miss)
{
    PD_ASSERT(static_cast<bool>(texture.Pixels()), "ScaledSpriteCache::Get: the texture has no pixels yet");
    std::lock_guard guard(m_Lock);
    const Key key{texture.Id(),
                  texture.Version(),
                  region.X,
                  region.Y,
                  region.Width,
                  region.Height,
                  std::clamp(stepX, 0, MaxStep),
                  std::clamp(stepY, 0, MaxStep),
                  TintKey(tint)};
    return GetLocked(texture, key, tint, miss);
}

namespace
{
// The three ways a copy is made; the worker and the frame thread share them, so a copy made in the
// background is the same as one made on the spot.
Surface CopyRegion(const Surface& pixels, int x, int y, int width, int height)
{
    // A region of an atlas: its own copy, so filtering never reads the neighbours.
    Surface made(width, height);
    cairo_t* cr = cairo_create(made.Get());
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, pixels.Get(), -x, -y);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(made.Get());
    return made;
}

Surface Resample(const Surface& base, int stepX, int stepY)
{
    const int baseWidth = base.Width(), baseHeight = base.Height();
    const int width =
        std::max(1, static_cast<int>(std::lround(baseWidth * ScaledSpriteCache::StepScale(stepX))));
    const int height =
        std::max(1, static_cast<int>(std::lround(baseHeight * ScaledSpriteCache::StepScale(stepY))));
    Surface made(width, height);
    // A surface object of our own over the base's pixels: the base's may be in use on another thread,
    // and cairo surface objects are not to be shared between threads while drawing.
    cairo_surface_t* view = cairo_image_surface_create_for_data(base.Data(), CAIRO_FORMAT_ARGB32, baseWidth,
                                                                baseHeight, base.Stride());
    cairo_t* cr = cairo_create(made.Get());
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_scale(cr, static_cast<double>(width) / baseWidth, static_cast<double>(height) / baseHeight);
    cairo_set_source_surface(cr, view, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // Edge pixels keep their full weight instead of fading into the outside.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(view);
    cairo_surface_flush(made.Get());
    return made;
}

Surface Tinted(const Surface& scaled, const pixels::Tint& tint)
{
    // Tint the scaled copy: fewer pixels than the original, and what the shader would see.
    Surface made(scaled.Width(), scaled.Height());
    pixels::ApplyTint(scaled, made, tint);
    cairo_surface_flush(made.Get());
    return made;
}
} // namespace

ScaledSpriteCache::Key ScaledSpriteCache::Family(const Key& key)
{
    Key family = key;
    family.StepX = family.StepY = 0;
    return family;
}

ScaledSpriteCache::Image ScaledSpriteCache::InsertLocked(const Key& key, const Surface& pixels)
{
    m_Lru.push_front(key);
    Entry entry{Image{pixels, m_NextSerial++}, pixels.ByteSize(), m_Frame, m_Lru.begin()};
    m_Bytes += entry.Bytes;
    Image result = entry.Value;
    m_Entries.emplace(key, std::move(entry));
    m_Steps[Family(key)].emplace_back(key.StepX, key.StepY);
    return result;
}

void ScaledSpriteCache::EraseLocked(std::unordered_map<Key, Entry, KeyHash>::iterator it)
{
    const Key& key = it->first;
    if (auto steps = m_Steps.find(Family(key)); steps != m_Steps.end())
    {
        std::erase(steps->second, std::pair{key.StepX, key.StepY});
        if (steps->second.empty())
            m_Steps.erase(steps);
    }
    m_Bytes -= it->second.Bytes;
    m_Lru.erase(it->second.Lru);
    m_Entries.erase(it);
}

const ScaledSpriteCache::Entry* ScaledSpriteCache::NearestLocked(const Key& key) const
{
    const auto steps = m_Steps.find(Family(key));
    if (steps == m_Steps.end())
        return nullptr;
    // The least step distance; on a tie the finer copy (smaller steps), which bilinear shrinks well.
    const std::pair<int, int>* best = nullptr;
    const Entry* bestEntry = nullptr;
    int bestDistance = 0;
    for (const auto& step : steps->second)
    {
        Key candidate = key;
        candidate.StepX = step.first;
        candidate.StepY = step.second;
        const auto it = m_Entries.find(candidate);
        if (it == m_Entries.end())
            continue;
        const int distance = std::abs(step.first - key.StepX) + std::abs(step.second - key.StepY);
        if (!best || distance < bestDistance ||
            (distance == bestDistance && step.first + step.second < best->first + best->second))
        {
            best = &step;
            bestEntry = &it->second;
            bestDistance = distance;
        }
    }
    return bestEntry;
}

void ScaledSpriteCache::QueueLocked(const Texture& texture, const Key& key, const pixels::Tint& tint)
{
    if (m_Wanted.count(key))
    {
        if (auto job = m_Jobs.find(key); job != m_Jobs.end())
            job->second.Requested = m_Frame;
        return;
    }
    Job job;
    job.Wanted = key;
    job.Tint = tint;
    job.Requested = m_Frame;
    Key scaled = key;
    scaled.Tint = TintKey(pixels::Tint{});
    if (auto it = m_Entries.find(scaled); it != m_Entries.end())
        job.Scaled = it->second.Value.Pixels;
    else
    {
        const Image base = GetLocked(texture, Family(scaled), pixels::Tint{});
        // Holding a handle is enough: textures replace their surface when their pixels change, and a
        // render texture draws into a copy while another handle lives (RenderTexture::TargetPixels).
        job.Base = base.Pixels;
    }
    m_Wanted.insert(key);
    m_Jobs.emplace(key, std::move(job));
}

void ScaledSpriteCache::StartQueued()
{
    std::lock_guard guard(m_Lock);
    TileWorkers* pool = m_Background ? TileWorkers::Shared() : nullptr;
    if (!pool)
        return;
    // A few lanes, each making copies until none is queued: the rest of the pool stays free for the
    // next frame's bands, which a worker busy with a copy cannot take.
    const size_t lanes = std::max(1, pool->ThreadCount() / 4);
    while (m_Lanes < lanes && m_Lanes < m_Jobs.size())
    {
        if (!pool->Post([this] { RunLane(); }))
            break;
        ++m_Lanes;
    }
}

ScaledSpriteCache::Image ScaledSpriteCache::GetLocked(const Texture& texture, const Key& key,
                                                      const pixels::Tint& tint, Miss miss)
{
    const bool identityTint = tint.IsIdentity();
    const bool wholeTexture =
        key.X == 0 && key.Y == 0 && key.Width == texture.Width() && key.Height == texture.Height();
    if (identityTint && key.StepX == 0 && key.StepY == 0 && wholeTexture)
        return {texture.Pixels(), 0};

    if (auto it = m_Entries.find(key); it != m_Entries.end())
    {
        ++m_Stats.Hits;
        it->second.LastFrame = m_Frame;
        m_Lru.splice(m_Lru.begin(), m_Lru, it->second.Lru);
        return it->second.Value;
    }

    // Resampling is the slow part: queue it and answer with the nearest copy made, or with the image
    // at full size (itself, or a region copy or tint of it, which are quick).
    if (miss == Miss::Defer && (key.StepX != 0 || key.StepY != 0))
    {
        QueueLocked(texture, key, tint);
        ++m_Stats.StandIns;
        Image standIn;
        if (const Entry* nearest = NearestLocked(key))
        {
            auto it = m_Entries.find(*nearest->Lru);
            it->second.LastFrame = m_Frame;
            m_Lru.splice(m_Lru.begin(), m_Lru, it->second.Lru);
            standIn = it->second.Value;
        }
        else
        {
            // No copy of it at any step: the full-size image is only a placeholder, which callers
            // that may show stand-ins still replace by making the copies at once.
            standIn = GetLocked(texture, Family(key), tint);
            standIn.Cold = true;
        }
        standIn.Exact = false;
        return standIn;
    }
    ++m_Stats.Misses;

    Surface made;
    if (!identityTint)
    {
        Key base = key;
        base.Tint = TintKey(pixels::Tint{});
        made = Tinted(GetLocked(texture, base, pixels::Tint{}).Pixels, tint);
    }
    else if (key.StepX == 0 && key.StepY == 0)
        made = CopyRegion(texture.Pixels(), key.X, key.Y, key.Width, key.Height);
    else
        made = Resample(GetLocked(texture, Family(key), pixels::Tint{}).Pixels, key.StepX, key.StepY);
    return InsertLocked(key, made);
}

bool ScaledSpriteCache::MakeOne(bool posted)
{
    std::unique_lock lock(m_Lock);
    return MakeOneLocked(lock, posted);
}

bool ScaledSpriteCache::MakeOneLocked(std::unique_lock<std::mutex>& lock, bool posted)
{
    while (!m_Jobs.empty())
    {
        // The most recently wanted first: a pinch has moved on from older steps. Work nobody asked for
        // in the last frame is dropped.
        auto pick = m_Jobs.begin();
        for (auto it = m_Jobs.begin(); it != m_Jobs.end(); ++it)
            if (it->second.Requested > pick->second.Requested)
                pick = it;
        Job job = std::move(pick->second);
        m_Jobs.erase(pick);
        if (job.Requested + 1 < m_Frame)
        {
            m_Wanted.erase(job.Wanted);
            continue;
        }
        ++m_InFlight;
        lock.unlock();
        Made made;
        made.Wanted = job.Wanted;
        Surface scaled = job.Scaled;
        if (!scaled)
            made.Scaled = scaled = Resample(job.Base, job.Wanted.StepX, job.Wanted.StepY);
        made.Pixels = job.Tint.IsIdentity() ? scaled : Tinted(scaled, job.Tint);
        job = Job{}; // drops the base's pixels outside the lock
        lock.lock();
        --m_InFlight;
        m_Ready.push_back(std::move(made));
        ++m_Stats.MadeInBackground;
        if (m_Jobs.empty() && m_InFlight == 0)
            m_Idle.notify_all();
        // Wakes a frame loop that waits for work; the next frame installs the copy anyway.
        if (posted)
        {
            lock.unlock();
            MainThreadQueue::Instance().Post([] { ScaledSpriteCache::Instance().InstallReady(); });
            lock.lock();
        }
        return true;
    }
    if (m_InFlight == 0)
        m_Idle.notify_all();
    return false;
}

void ScaledSpriteCache::RunLane()
{
    std::unique_lock lock(m_Lock);
    while (MakeOneLocked(lock, true))
        ;
    // Under the same lock as the empty queue was seen: StartQueued starts another lane for anything
    // queued after this one is counted out.
    --m_Lanes;
}

size_t ScaledSpriteCache::InstallReady()
{
    std::lock_guard guard(m_Lock);
    size_t installed = 0;
    for (Made& made : m_Ready)
    {
        // Forgotten or cleared while it was made: the texture is gone or the copy is not wanted.
        if (!m_Wanted.erase(made.Wanted))
            continue;
        Key scaled = made.Wanted;
        scaled.Tint = TintKey(pixels::Tint{});
        if (made.Scaled && !m_Entries.count(scaled))
            InsertLocked(scaled, made.Scaled);
        if (!m_Entries.count(made.Wanted))
            InsertLocked(made.Wanted, made.Pixels);
        ++installed;
    }
    m_Ready.clear();
    return installed;
}

void ScaledSpriteCache::FinishBackgroundWork()
{
    size_t queued;
    {
        std::lock_guard guard(m_Lock);
        queued = m_Jobs.size();
    }
    // Each of these takes whichever job is next, side by side with any posted task doing the same.
    if (queued > 0)
    {
        const std::function<void(int)> make = [this](int) { MakeOne(false); };
        if (TileWorkers* pool = TileWorkers::Shared())
            pool->Run(static_cast<int>(queued), make);
        else
            while (MakeOne(false))
                ;
    }
    {
        std::unique_lock lock(m_Lock);
        m_Idle.wait(lock, [this] { return m_Jobs.empty() && m_InFlight == 0; });
    }
    InstallReady();
}

size_t ScaledSpriteCache::PendingCount() const
{
    std::lock_guard guard(m_Lock);
    return m_Wanted.size();
}

void ScaledSpriteCache::SetBackgroundResample(bool on)
{
    // Without threads nothing makes copies beside the frame: a pass that misses one waits while
    // FinishBackgroundWork makes it on the frame thread.
    on = on && HasWorkerThreads();
    std::unique_lock lock(m_Lock);
    if (on == m_Background)
        return;
    m_Background = on;
    if (on)
        return;
    // Lanes already posted find nothing queued and end.
    m_Jobs.clear();
    m_Idle.wait(lock, [this] { return m_InFlight == 0; });
    m_Wanted.clear();
    m_Ready.clear();
}

bool ScaledSpriteCache::BackgroundResample() const
{
    std::lock_guard guard(m_Lock);
    return m_Background;
}

void ScaledSpriteCache::EvictLocked(bool keepCurrentFrame)
{
    while (m_Bytes > m_Budget && !m_Lru.empty())
    {
        auto it = m_Entries.find(m_Lru.back());
        if (keepCurrentFrame && it->second.LastFrame == m_Frame)
            break; // everything older is gone; the rest is in use this frame
        EraseLocked(it);
        ++m_Stats.Evictions;
    }
}

void ScaledSpriteCache::SetBudget(size_t bytes)
{
    std::lock_guard guard(m_Lock);
    m_Budget = bytes;
    EvictLocked(true);
}

size_t ScaledSpriteCache::Budget() const
{
    std::lock_guard guard(m_Lock);
    return m_Budget;
}

size_t ScaledSpriteCache::Bytes() const
{
    std::lock_guard guard(m_Lock);
    return m_Bytes;
}

size_t ScaledSpriteCache::Count() const
{
    std::lock_guard guard(m_Lock);
    return m_Entries.size();
}

void ScaledSpriteCache::Forget(uint64_t textureId)
{
    std::lock_guard guard(m_Lock);
    for (auto it = m_Entries.begin(); it != m_Entries.end();)
        if (it->first.TextureId == textureId)
            EraseLocked(it++);
        else
            ++it;
    std::erase_if(m_Jobs, [textureId](const auto& job) { return job.first.TextureId == textureId; });
    std::erase_if(m_Wanted, [textureId](const Key& key) { return key.TextureId == textureId; });
}

void ScaledSpriteCache::Clear()
{
    std::lock_guard guard(m_Lock);
    m_Entries.clear();
    m_Steps.clear();
    m_Lru.clear();
    m_Bytes = 0;
    // Work in flight is installed only while it is still wanted.
    m_Jobs.clear();
    m_Wanted.clear();
    m_Ready.clear();
}

void ScaledSpriteCache::EndFrame()
{
    std::lock_guard guard(m_Lock);
    EvictLocked(true);
    ++m_Frame;
}

ScaledSpriteCache::Stats ScaledSpriteCache::GetStats() const
{
    std::lock_guard guard(m_Lock);
    return m_Stats;
}
} // namespace platform
