/*
 * Manages the pixels of draw targets, plus one shared pool of temporaries and the active target. A
 * pooled texture is marked in use by GetTemporary and idle by ReleaseTemporary, which stamps the
 * current frame; EndFrame advances that frame count and drops entries idle too long. Drawing goes
 * through TargetPixels, which makes or copies the pixels first. The shared state has no lock.
 */
#include "platform/render/RenderTexture.h"

#include "platform/device/Assert.h"
#include "platform/device/Log.h"
#include "platform/render/Screen.h"

#include <algorithm>
#include <vector>

namespace platform
{
namespace
{
// The entry stays in the pool while its texture is lent out. ReleasedAtFrame means something only
// when InUse is false.
struct PoolEntry
{
    std::shared_ptr<RenderTexture> Texture;
    bool InUse = false;
    uint64_t ReleasedAtFrame = 0;
};

struct Pool
{
    std::vector<PoolEntry> Entries;
    uint64_t Frame = 0;
    std::shared_ptr<RenderTexture> Active;
};

Pool& ThePool()
{
    static Pool pool;
    return pool;
}
} // namespace

RenderTexture::RenderTexture(int width, int height, int depthBits, ColorFormat format)
    : Texture(width, height), m_DepthBits(depthBits), m_Format(format)
{
}

bool RenderTexture::Create()
{
    if (!IsCreated())
        SetPixels(Surface(Width(), Height()));
    return true;
}

void RenderTexture::Release()
{
    if (IsCreated())
        SetPixels(Surface());
}

// The check for other readers happens only in this call, so fetch the pixels anew for each round
// of drawing: a snapshot taken later is not protected from a reference obtained earlier.
const Surface& RenderTexture::TargetPixels()
{
    Create();
    // Someone (a readback in flight) still reads these pixels: draw into a copy instead.
    if (cairo_surface_get_reference_count(Pixels().Get()) > 1)
        SetPixels(Pixels().Clone());
    return Pixels();
}

// Size, depth and format must all match, so a Default request does not reuse an idle ARGB32
// texture. A new texture has no pixels until Create or TargetPixels runs.
std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depthBits,
                                                           ColorFormat format)
{
    Pool& pool = ThePool();
    for (PoolEntry& entry : pool.Entries)
        if (!entry.InUse && entry.Texture->Width() == width && entry.Texture->Height() == height &&
            entry.Texture->DepthBits() == depthBits && entry.Texture->Format() == format)
        {
            entry.InUse = true;
            return entry.Texture;
        }
    auto texture = std::make_shared<RenderTexture>(width, height, depthBits, format);
    pool.Entries.push_back({texture, true, 0});
    return texture;
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture)
{
    if (!texture)
        return;
    Pool& pool = ThePool();
    for (PoolEntry& entry : pool.Entries)
        if (entry.Texture == texture)
        {
            if (!entry.InUse)
                Log().warn("RenderTexture::ReleaseTemporary: a {}x{} temporary was released twice",
                           texture->Width(), texture->Height());
            // A second release only warns, then restarts the idle period from the current frame.
            entry.InUse = false;
            entry.ReleasedAtFrame = pool.Frame;
            return;
        }
    Log().warn("RenderTexture::ReleaseTemporary: the texture did not come from GetTemporary");
}

const std::shared_ptr<RenderTexture>& RenderTexture::Active()
{
    return ThePool().Active;
}

// The pool shares ownership, so the active texture outlives its pool entry. Null selects the
// screen frame.
void RenderTexture::SetActive(std::shared_ptr<RenderTexture> texture)
{
    ThePool().Active = std::move(texture);
}

// Goes through TargetPixels, so even a caller that only reads may create or copy the pixels.
const Surface& RenderTexture::ActivePixels()
{
    const auto& active = ThePool().Active;
    return active ? active->TargetPixels() : Screen::Frame();
}

RenderTexture::PoolStats RenderTexture::TemporaryPoolStats()
{
    PoolStats stats;
    for (const PoolEntry& entry : ThePool().Entries)
        ++(entry.InUse ? stats.InUse : stats.Idle);
    return stats;
}

void RenderTexture::EndFrame(int maxIdleFrames)
{
    Pool& pool = ThePool();
    ++pool.Frame;
    std::erase_if(pool.Entries,
                  [&](const PoolEntry& entry) {
                      // With a limit of 30, a texture released at frame 10 survives frame 40 (30 >
                      // 30 is false) and goes at frame 41. Textures in use are kept however old
                      // their stamp.
                      return !entry.InUse &&
                             pool.Frame - entry.ReleasedAtFrame > static_cast<uint64_t>(maxIdleFrames);
                  });
}

void RenderTexture::ResetPool()
{
    Pool& pool = ThePool();
    // Lent textures keep their entries, so a later ReleaseTemporary still finds them.
    std::erase_if(pool.Entries, [](const PoolEntry& entry) { return !entry.InUse; });
    pool.Active.reset();
}
} // namespace platform
