#include "platform/render/ScaledSpriteCache.h"

#include "platform/device/Assert.h"
#include "platform/render/Texture.h"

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
                                                const pixels::Tint& tint)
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
    return GetLocked(texture, key, tint);
}

ScaledSpriteCache::Image ScaledSpriteCache::GetLocked(const Texture& texture, const Key& key,
                                                      const pixels::Tint& tint)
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
    ++m_Stats.Misses;

    Surface made;
    if (!identityTint)
    {
        // Tint the scaled copy: fewer pixels than the original, and what the shader would see.
        Key base = key;
        base.Tint = TintKey(pixels::Tint{});
        const Image source = GetLocked(texture, base, pixels::Tint{});
        made = Surface(source.Pixels.Width(), source.Pixels.Height());
        pixels::ApplyTint(source.Pixels, made, tint);
    }
    else if (key.StepX == 0 && key.StepY == 0)
    {
        // A region of an atlas: its own copy, so filtering never reads the neighbours.
        made = Surface(key.Width, key.Height);
        cairo_t* cr = cairo_create(made.Get());
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, texture.Pixels().Get(), -key.X, -key.Y);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    else
    {
        Key base = key;
        base.StepX = base.StepY = 0;
        const Image source = GetLocked(texture, base, pixels::Tint{});
        const int width = std::max(1, static_cast<int>(std::lround(key.Width * StepScale(key.StepX))));
        const int height = std::max(1, static_cast<int>(std::lround(key.Height * StepScale(key.StepY))));
        made = Surface(width, height);
        cairo_t* cr = cairo_create(made.Get());
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_scale(cr, static_cast<double>(width) / key.Width, static_cast<double>(height) / key.Height);
        cairo_set_source_surface(cr, source.Pixels.Get(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        // Edge pixels keep their full weight instead of fading into the outside.
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    cairo_surface_flush(made.Get());

    m_Lru.push_front(key);
    Entry entry{Image{made, m_NextSerial++}, made.ByteSize(), m_Frame, m_Lru.begin()};
    m_Bytes += entry.Bytes;
    Image result = entry.Value;
    m_Entries.emplace(key, std::move(entry));
    return result;
}

void ScaledSpriteCache::EvictLocked(bool keepCurrentFrame)
{
    while (m_Bytes > m_Budget && !m_Lru.empty())
    {
        auto it = m_Entries.find(m_Lru.back());
        if (keepCurrentFrame && it->second.LastFrame == m_Frame)
            break; // everything older is gone; the rest is in use this frame
        m_Bytes -= it->second.Bytes;
        m_Lru.pop_back();
        m_Entries.erase(it);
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
    {
        if (it->first.TextureId == textureId)
        {
            m_Bytes -= it->second.Bytes;
            m_Lru.erase(it->second.Lru);
            it = m_Entries.erase(it);
        }
        else
            ++it;
    }
}

void ScaledSpriteCache::Clear()
{
    std::lock_guard guard(m_Lock);
    m_Entries.clear();
    m_Lru.clear();
    m_Bytes = 0;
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
