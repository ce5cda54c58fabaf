/*
 * Keeps a texture's pixels, its version and the process-wide memory counts in step. SetPixels
 * installs pixels and ends any eviction, while MakeEvictable registers a remake function with
 * TextureResidency, after which DropPixels can empty the texture and ResidentPixels asks for the
 * pixels again. A non-null m_Remake marks the texture as registered, so a Join is paired with one
 * Leave, in StopEviction or the destructor.
 */
#include "platform/render/Texture.h"

#include "platform/device/Assert.h"
#include "platform/render/ScaledSpriteCache.h"
#include "platform/render/TextureResidency.h"

#include <atomic>

namespace platform
{
namespace
{
std::atomic<uint64_t> g_NextTextureId{1};
std::atomic<size_t> g_Textures{0};
std::atomic<size_t> g_PixelBytes{0};
} // namespace

// Largest texture side accepted; larger requests are misuse (or hostile headers).
constexpr int MaxTextureSide = 16384;

Texture::Texture(int width, int height) : m_Width(width), m_Height(height), m_Id(g_NextTextureId.fetch_add(1))
{
    PD_ASSERT(width >= 0 && height >= 0 && width <= MaxTextureSide && height <= MaxTextureSide,
              "Texture: sizes run from 0 to 16384 pixels");
    g_Textures.fetch_add(1, std::memory_order_relaxed);
}

Texture::~Texture()
{
    ScaledSpriteCache::Instance().Forget(m_Id);
    if (m_Remake)
        TextureResidency::Instance().Leave(*this, m_KeptBytes);
    g_PixelBytes.fetch_sub(m_PixelBytes, std::memory_order_relaxed);
    g_Textures.fetch_sub(1, std::memory_order_relaxed);
}

void Texture::SetPixels(Surface pixels)
{
    StopEviction();
    m_Pixels = std::move(pixels);
    const size_t bytes = m_Pixels.ByteSize();
    // The difference may wrap below zero, which unsigned addition undoes: going from 100 bytes to
    // 40 adds 2^64 - 60 with a 64-bit size_t, so the total falls by 60.
    g_PixelBytes.fetch_add(bytes - m_PixelBytes, std::memory_order_relaxed);
    m_PixelBytes = bytes;
    Touch();
}

void Texture::MakeEvictable(std::function<Surface()> remake, size_t keptBytes)
{
    PD_ASSERT(static_cast<bool>(remake), "Texture::MakeEvictable: pass a way to make the pixels");
    // Leaves with the old m_KeptBytes before it is overwritten, so Leave gets the same amount Join
    // was given.
    StopEviction();
    m_Remake = std::move(remake);
    m_KeptBytes = keptBytes;
    m_LastUse.store(TextureResidency::Instance().Frame(), std::memory_order_relaxed);
    TextureResidency::Instance().Join(*this, m_KeptBytes);
}

void Texture::StopEviction()
{
    if (!m_Remake)
        return;
    TextureResidency::Instance().Leave(*this, m_KeptBytes);
    m_Remake = nullptr;
    m_KeptBytes = 0;
}

const Surface& Texture::ResidentPixels() const
{
    TextureResidency& residency = TextureResidency::Instance();
    m_LastUse.store(residency.Frame(), std::memory_order_relaxed);
    if (!m_Pixels)
        residency.Request(*this);
    return m_Pixels;
}

size_t Texture::DropPixels(std::vector<Surface>& freed) const
{
    const size_t bytes = m_PixelBytes;
    // The handle moves to the caller's list, so this reference lasts until that list lets it go.
    freed.push_back(std::move(m_Pixels));
    m_Pixels = Surface();
    // Zeroed so the destructor or a later SetPixels does not subtract these bytes a second time.
    m_PixelBytes = 0;
    g_PixelBytes.fetch_sub(bytes, std::memory_order_relaxed);
    return bytes;
}

void Texture::AddPixelBytes(size_t bytes)
{
    g_PixelBytes.fetch_add(bytes, std::memory_order_relaxed);
}

Texture::MemoryStats Texture::GetMemoryStats()
{
    return {g_Textures.load(std::memory_order_relaxed), g_PixelBytes.load(std::memory_order_relaxed)};
}

void Texture::SetSize(int width, int height)
{
    PD_ASSERT(width >= 0 && height >= 0 && width <= MaxTextureSide && height <= MaxTextureSide,
              "Texture: sizes run from 0 to 16384 pixels");
    m_Width = width;
    m_Height = height;
}
} // namespace platform
