#pragma once
// What sprites, raw images and blits draw from: a size and the drawable pixels. Texture2D holds an
// image from bytes or files; RenderTexture is a target that cameras and blits draw into.
//
// Textures are shared through std::shared_ptr and are used on the frame thread; a texture may be
// built and uploaded on a worker thread before it is handed over.

#include "platform/render/Surface.h"
#include "platform/scene/FrameChanges.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace platform
{
class Texture
{
public:
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    virtual ~Texture();

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }

    // Unique for the life of the process; caches key on it.
    uint64_t Id() const { return m_Id; }
    // Advances whenever the drawable pixels change, so caches and the unchanged-frame check notice.
    uint64_t Version() const { return m_Version; }

    // The drawable pixels (premultiplied ARGB32, rows top first), or empty before the first upload /
    // creation on the device. An evictable texture without them (let go, or never made yet) makes
    // them here, or starts making them in the background and is empty until they arrive.
    const Surface& Pixels() const
    {
        if (m_Remake) [[unlikely]]
            return ResidentPixels();
        return m_Pixels;
    }
    // The pixels are held now (an evictable texture may have let them go while undrawn).
    bool IsResident() const { return static_cast<bool>(m_Pixels); }

    // What every live texture holds in drawable pixels (any thread; for memory reports and tests).
    struct MemoryStats
    {
        size_t Textures = 0;
        size_t PixelBytes = 0;
    };
    static MemoryStats GetMemoryStats();

protected:
    Texture(int width, int height);
    // Replaces the pixels; an evictable texture stops being one (the way to remake them is stale).
    void SetPixels(Surface pixels);
    // From now on the pixels may be let go while they go undrawn (TextureResidency); `remake` makes
    // the same pixels again (on any thread: it may only use what it captured); `keptBytes` is what
    // it holds to do so. Without pixels set, they are made when first asked for. A texture shared
    // with other threads is read on the frame thread only from here on.
    void MakeEvictable(std::function<Surface()> remake, size_t keptBytes);
    void Touch()
    {
        ++m_Version;
        FrameChanges::Mark();
    }
    void SetSize(int width, int height);

private:
    friend class TextureResidency;
    const Surface& ResidentPixels() const;
    // Lets the pixels go into `freed` (TextureResidency, under its lock); returns their bytes.
    size_t DropPixels(std::vector<Surface>& freed) const;
    void StopEviction();
    static void AddPixelBytes(size_t bytes);

    int m_Width;
    int m_Height;
    uint64_t m_Id;
    // Mutable so pixels that arrive from the background can announce themselves (TextureResidency).
    mutable uint64_t m_Version = 1;
    // Mutable for eviction and remaking, which keep the content (and so the version) the same.
    mutable Surface m_Pixels;
    mutable size_t m_PixelBytes = 0; // counted in the process total
    std::function<Surface()> m_Remake;
    size_t m_KeptBytes = 0;
    mutable std::atomic<uint64_t> m_LastUse{0}; // TextureResidency's clock
};
} // namespace platform
