#include "platform/render/Texture.h"

#include "platform/device/Assert.h"
#include "platform/render/ScaledSpriteCache.h"

#include <atomic>

namespace platform
{
namespace
{
std::atomic<uint64_t> g_NextTextureId{1};
}

// Largest texture side accepted; larger requests are misuse (or hostile headers).
constexpr int MaxTextureSide = 16384;

Texture::Texture(int width, int height) : m_Width(width), m_Height(height), m_Id(g_NextTextureId.fetch_add(1))
{
    PD_ASSERT(width >= 0 && height >= 0 && width <= MaxTextureSide && height <= MaxTextureSide,
              "Texture: sizes run from 0 to 16384 pixels");
}

Texture::~Texture()
{
    ScaledSpriteCache::Instance().Forget(m_Id);
}

void Texture::SetPixels(Surface pixels)
{
    m_Pixels = std::move(pixels);
    Touch();
}

void Texture::SetSize(int width, int height)
{
    PD_ASSERT(width >= 0 && height >= 0 && width <= MaxTextureSide && height <= MaxTextureSide,
              "Texture: sizes run from 0 to 16384 pixels");
    m_Width = width;
    m_Height = height;
}
} // namespace platform
