#pragma once
// A texture that cameras and blits draw into. Its pixels exist once it is created on the device
// (Create, or the first time something draws into it) until Release.
//
// Temporary render textures come from a pool: GetTemporary hands out an idle one of the same size
// and format (its old content is NOT cleared; whoever draws into it clears) or makes a new one;
// ReleaseTemporary gives it back. Pooled textures left idle for a while are freed at frame ends.
// Frame thread only.

#include "platform/render/Texture.h"

#include <memory>

namespace platform
{
class RenderTexture final : public Texture
{
public:
    // Both formats are 8-bit RGBA; the names exist so callers can say which they asked for.
    enum class ColorFormat
    {
        Default,
        ARGB32
    };

    RenderTexture(int width, int height, int depthBits = 0, ColorFormat format = ColorFormat::Default);

    int DepthBits() const { return m_DepthBits; }
    ColorFormat Format() const { return m_Format; }

    // Allocates the pixels (transparent) if they do not exist yet. Always succeeds here.
    bool Create();
    bool IsCreated() const { return static_cast<bool>(Pixels()); }
    // Frees the pixels; drawing into the texture again creates it anew.
    void Release();

    // The pixels to draw into, created if needed; pixels that another handle still reads (a readback)
    // are copied first, so that reader keeps what it asked for. Call MarkChanged after drawing.
    const Surface& TargetPixels();
    void MarkChanged() { Touch(); }

    static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depthBits = 0,
                                                       ColorFormat format = ColorFormat::Default);
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);

    // The target that Texture2D::ReadPixels reads: a render texture, or null for the screen frame.
    static const std::shared_ptr<RenderTexture>& Active();
    static void SetActive(std::shared_ptr<RenderTexture> texture);
    // The pixels of the active target (the screen frame when none is set).
    static const Surface& ActivePixels();

    struct PoolStats
    {
        size_t InUse = 0;
        size_t Idle = 0;
    };
    static PoolStats TemporaryPoolStats();
    // Called by the renderer once per frame: frees temporaries idle for more than `maxIdleFrames`.
    static void EndFrame(int maxIdleFrames = 30);
    // Frees every idle temporary and forgets the active target (engine shutdown, tests).
    static void ResetPool();

private:
    int m_DepthBits;
    ColorFormat m_Format;
};
} // namespace platform
