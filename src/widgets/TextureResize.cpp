/*
 * Scales an image on the GPU: the source is drawn into a pooled render texture, whose pixels are
 * then read back into a new texture.
 */
#include "widgets/TextureResize.h"

#include "platform/render/Graphics.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"

std::shared_ptr<platform::Texture2D> widgets::GetResized(const platform::Texture& source, int width,
                                                         int height)
{
    auto temporary = platform::RenderTexture::GetTemporary(width, height, 0);
    platform::Graphics::Blit(source, *temporary);
    // ReadPixels reads the active render texture, so the previous one is remembered here and
    // restored before the borrowed one is released.
    auto previous = platform::RenderTexture::Active();
    platform::RenderTexture::SetActive(temporary);
    auto result = std::make_shared<platform::Texture2D>(width, height, platform::TextureFormat::RGBA32);
    result->ReadPixels(platform::RectInt{0, 0, width, height}, 0, 0);
    result->Apply();
    platform::RenderTexture::SetActive(previous);
    platform::RenderTexture::ReleaseTemporary(temporary);
    return result;
}
