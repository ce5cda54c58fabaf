#include "platform/render/TextureResidency.h"

#include "platform/render/Texture.h"

#include <algorithm>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform
{
namespace
{
// Freed pixels sit in the allocator's arenas (mostly the decode workers'), where they still count
// as resident; an eviction burst this large is worth handing back.
constexpr size_t TrimAfterBytes = size_t(4) << 20;
} // namespace

TextureResidency& TextureResidency::Instance()
{
    // Never destroyed: textures that outlive static destruction still leave.
    static TextureResidency* residency = new TextureResidency();
    return *residency;
}

void TextureResidency::SetBudget(size_t bytes)
{
    std::lock_guard guard(m_Lock);
    m_Budget = bytes;
    m_QuietUntil = 0;
}

size_t TextureResidency::Budget() const
{
    std::lock_guard guard(m_Lock);
    return m_Budget;
}

size_t TextureResidency::Bytes() const
{
    std::lock_guard guard(m_Lock);
    return m_Bytes;
}

size_t TextureResidency::Count() const
{
    std::lock_guard guard(m_Lock);
    return m_Textures.size();
}

size_t TextureResidency::KeptBytes() const
{
    std::lock_guard guard(m_Lock);
    return m_Kept;
}

TextureResidency::Stats TextureResidency::GetStats() const
{
    std::lock_guard guard(m_Lock);
    return m_Stats;
}

void TextureResidency::Join(const Texture& texture, size_t keptBytes)
{
    std::lock_guard guard(m_Lock);
    if (m_Textures.insert(&texture).second)
    {
        m_Bytes += texture.m_PixelBytes;
        m_Kept += keptBytes;
        m_QuietUntil = std::min(m_QuietUntil, Frame() + Grace);
    }
}

void TextureResidency::Leave(const Texture& texture, size_t keptBytes)
{
    std::lock_guard guard(m_Lock);
    if (m_Textures.erase(&texture))
    {
        m_Bytes -= texture.m_PixelBytes;
        m_Kept -= keptBytes;
    }
}

void TextureResidency::Remade(const Texture& texture, Surface&& pixels)
{
    std::lock_guard guard(m_Lock);
    texture.m_Pixels = std::move(pixels);
    texture.m_PixelBytes = texture.m_Pixels.ByteSize();
    // The process total lives in Texture.cpp; SetPixels is not used because it would end eviction.
    Texture::AddPixelBytes(texture.m_PixelBytes);
    if (m_Textures.count(&texture))
        m_Bytes += texture.m_PixelBytes;
    m_QuietUntil = std::min(m_QuietUntil, Frame() + Grace);
    ++m_Stats.Remakes;
}

void TextureResidency::EvictLocked(size_t target, uint64_t notAfter)
{
    std::vector<std::pair<uint64_t, const Texture*>> idle;
    uint64_t oldestBusy = UINT64_MAX;
    for (const Texture* texture : m_Textures)
    {
        if (!texture->m_Pixels)
            continue;
        const uint64_t used = texture->m_LastUse.load(std::memory_order_relaxed);
        if (used <= notAfter)
            idle.emplace_back(used, texture);
        else
            oldestBusy = std::min(oldestBusy, used);
    }
    // Least recently drawn first; the texture address only makes the order total.
    std::sort(idle.begin(), idle.end());
    size_t freed = 0;
    size_t next = 0;
    for (; next < idle.size() && m_Bytes > target; ++next)
    {
        const size_t bytes = idle[next].second->DropPixels();
        m_Bytes -= bytes;
        freed += bytes;
        ++m_Stats.Evictions;
    }
    // What was spared becomes evictable Grace frames after its last use, and nothing sooner.
    if (next < idle.size())
        oldestBusy = std::min(oldestBusy, idle[next].first);
    m_QuietUntil = oldestBusy == UINT64_MAX ? UINT64_MAX : oldestBusy + Grace;
    if (freed >= TrimAfterBytes)
    {
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
        ++m_Stats.Trims;
    }
}

void TextureResidency::EndFrame()
{
    const uint64_t frame = m_Frame.fetch_add(1, std::memory_order_relaxed);
    std::lock_guard guard(m_Lock);
    if (m_Bytes <= m_Budget || frame < m_QuietUntil)
        return;
    EvictLocked(m_Budget, frame >= Grace ? frame - Grace : 0);
}

void TextureResidency::EvictAll()
{
    const uint64_t frame = Frame();
    std::lock_guard guard(m_Lock);
    EvictLocked(0, frame >= Grace ? frame - Grace : 0);
}
} // namespace platform
