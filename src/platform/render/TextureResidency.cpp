#include "platform/render/TextureResidency.h"

#include "platform/render/Surface.h"
#include "platform/render/Texture.h"
#include "platform/scene/FrameChanges.h"
#include "platform/scene/MainThreadQueue.h"

#include <algorithm>
#include <memory>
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

// What making a texture's pixels holds at its peak: the decoded rows and the drawable copy.
constexpr uint64_t RemakeBytesPerPixel = 8;

void FreeAll(std::vector<Surface>& freed, bool trim)
{
    freed.clear();
#if defined(__GLIBC__)
    if (trim)
        malloc_trim(0);
#else
    (void)trim;
#endif
}
} // namespace

TextureResidency& TextureResidency::Instance()
{
    // Never destroyed: textures that outlive static destruction still leave.
    static TextureResidency* residency = new TextureResidency();
    return *residency;
}

uint64_t TextureResidency::SetRunner(Runner runner)
{
    std::lock_guard guard(m_Lock);
    m_Runner = std::move(runner);
    return ++m_RunnerToken;
}

void TextureResidency::ClearRunner(uint64_t token)
{
    std::lock_guard guard(m_Lock);
    if (token != m_RunnerToken)
        return;
    m_Runner = nullptr;
    // Their jobs went with the runner's workers; the next ask makes them where asked.
    m_Pending.clear();
}

TextureResidency::DecodeNow::DecodeNow()
{
    Instance().m_DecodeNow.fetch_add(1, std::memory_order_relaxed);
}

TextureResidency::DecodeNow::~DecodeNow()
{
    Instance().m_DecodeNow.fetch_sub(1, std::memory_order_relaxed);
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

size_t TextureResidency::PendingCount() const
{
    std::lock_guard guard(m_Lock);
    return m_Pending.size();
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
    m_Pending.erase(&texture);
}

void TextureResidency::Request(const Texture& texture)
{
    std::unique_lock guard(m_Lock);
    if (texture.m_Pixels)
        return;
    const bool joined = m_Textures.count(&texture) != 0;
    if (!m_Runner || !joined || m_DecodeNow.load(std::memory_order_relaxed) > 0)
    {
        // Made here: the lock is not held meanwhile, so other threads' joins do not wait for it.
        guard.unlock();
        Surface pixels = texture.m_Remake();
        guard.lock();
        if (!texture.m_Pixels)
            InstallLocked(texture, std::move(pixels));
        return;
    }
    if (!m_Pending.emplace(&texture, texture.Id()).second)
        return; // already on its way
    Runner runner = m_Runner;
    const uint64_t bytes = uint64_t(texture.Width()) * uint64_t(texture.Height()) * RemakeBytesPerPixel;
    guard.unlock();
    runner(bytes,
           [remake = texture.m_Remake, target = &texture, id = texture.Id()]
           {
               auto pixels = std::make_shared<Surface>(remake());
               MainThreadQueue::Instance().Post([target, id, pixels]
                                                { Instance().Arrived(target, id, std::move(*pixels)); });
           });
}

void TextureResidency::InstallLocked(const Texture& texture, Surface&& pixels)
{
    texture.m_Pixels = std::move(pixels);
    texture.m_PixelBytes = texture.m_Pixels.ByteSize();
    // The process total lives in Texture.cpp; SetPixels is not used because it would end eviction.
    Texture::AddPixelBytes(texture.m_PixelBytes);
    if (m_Textures.count(&texture))
        m_Bytes += texture.m_PixelBytes;
    m_QuietUntil = std::min(m_QuietUntil, Frame() + Grace);
    ++m_Stats.Remakes;
}

void TextureResidency::Arrived(const Texture* texture, uint64_t id, Surface&& pixels)
{
    {
        std::lock_guard guard(m_Lock);
        const auto pending = m_Pending.find(texture);
        if (pending != m_Pending.end() && pending->second == id)
        {
            m_Pending.erase(pending);
            // Still joined (leaving drops the pending entry) and still without pixels (a capture may
            // have made them meanwhile).
            if (!texture->m_Pixels)
            {
                texture->m_LastUse.store(Frame(), std::memory_order_relaxed);
                InstallLocked(*texture, std::move(pixels));
                ++m_Stats.BackgroundRemakes;
                // The frames since the ask drew nothing for it: whatever cached their pictures by
                // the texture's version (a canvas, a camera's target) must draw them again.
                ++texture->m_Version;
            }
        }
    }
    // The frame that asked drew nothing for it; the next one draws it.
    FrameChanges::Mark();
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
    std::vector<Surface> freed;
    size_t freedBytes = 0;
    size_t next = 0;
    for (; next < idle.size() && m_Bytes > target; ++next)
    {
        const size_t bytes = idle[next].second->DropPixels(freed);
        m_Bytes -= bytes;
        freedBytes += bytes;
        ++m_Stats.Evictions;
    }
    // What was spared becomes evictable Grace frames after its last use, and nothing sooner.
    if (next < idle.size())
        oldestBusy = std::min(oldestBusy, idle[next].first);
    m_QuietUntil = oldestBusy == UINT64_MAX ? UINT64_MAX : oldestBusy + Grace;
    if (freedBytes >= TrimAfterBytes)
        ++m_Stats.Trims;
    if (freed.empty())
        return;
    const bool trim = freedBytes >= TrimAfterBytes;
    if (!m_Runner)
        return FreeAll(freed, trim);
    // Unmapping megabytes of pixels and trimming the heap take milliseconds: not the frame's.
    auto batch = std::make_shared<std::vector<Surface>>(std::move(freed));
    m_Runner(0, [batch, trim] { FreeAll(*batch, trim); });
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
